/*
 * Builds camera stream addresses and takes them apart again. BuildStreamUrl checks host and port
 * and lets QUrl assemble the text; CameraStreamUrl feeds it the application's login. RtspUrlConfig
 * parses by hand from left to right, cutting off what it has read, and its setters pass the fields
 * back through BuildStreamUrl. Fields an address does not mention keep their former values, so
 * parsing a second address into the same object can mix the two.
 */
#include "rtspurlconfig.h"

#include "core_base/iphelper.h"
#include "fennick/appconfig.h"
#include "fennick/applog.h"
#include "fennick/fennickapp.h"

#include <QStringList>
#include <QUrl>

namespace {

constexpr int kSchemeLength = 7;  // "rtsp://"

// Decimal value of a whole text; 0 for anything that is not a number.
int DecimalOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt also fails on overflow, so "99999999999" gives 0 just as "abc" does.
    return ok ? value : 0;
}

QString Decoded(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

QString BuildStreamUrl(const QString& user, const QString& password, const QString& host, int port,
                       int channel, int stream)
{
    unsigned int address = 0;
    // The parser gets a C string, which ends at the first null character; without the first test,
    // text behind such a character would go unchecked.
    if (host.contains(QChar(0)) || !IPHelper::ParseIPv4(host.toLatin1().constData(), address))
        return QString();
    if (port < 1 || port > 65535)
        return QString();

    QUrl url;
    url.setScheme(QStringLiteral("rtsp"));
    // Encoded here, so that ':' in a user name or password stays encoded too
    // (QUrl would leave it as it is in the password).
    if (!user.isEmpty() || !password.isEmpty()) {
        url.setUserName(QString::fromLatin1(QUrl::toPercentEncoding(user)), QUrl::StrictMode);
        url.setPassword(QString::fromLatin1(QUrl::toPercentEncoding(password)), QUrl::StrictMode);
    }
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/media/live/%1/%2").arg(channel).arg(stream));
    return url.toString(QUrl::FullyEncoded);
}

QString CameraStreamUrl(const QString& host, int port, int channel, int stream)
{
    return BuildStreamUrl(theApp.GetUser(), theApp.GetPsw(), host, port, channel, stream);
}

QString StreamUrlForLog(const QString& url)
{
    return AppLog::SafeUrl(QUrl(url));
}

RtspUrlConfig::RtspUrlConfig()
    : m_userName(QStringLiteral("admin"))
    , m_password(AppConfig::Builtins.factoryPassword)
{
}

RtspUrlConfig::RtspUrlConfig(const QString& url)
{
    initUrl(url);
}

void RtspUrlConfig::initUrl(const QString& url)
{
    m_url = url;
    QString rest = url.mid(kSchemeLength);

    const int at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString credentials = rest.left(at);
        rest = rest.mid(at + 1);
        const int colon = credentials.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            m_userName = Decoded(credentials.left(colon));
            m_password = Decoded(credentials.mid(colon + 1));
        } else {
            m_userName.clear();
            m_password.clear();
        }
    }

    const int colon = rest.indexOf(QLatin1Char(':'));
    const int slash = rest.indexOf(QLatin1Char('/'));
    // A ':' behind the first '/' belongs to the path and starts no port.
    if (colon >= 0 && (slash < 0 || colon < slash)) {
        m_host = rest.left(colon);
        rest = rest.mid(colon + 1);
        const int end = rest.indexOf(QLatin1Char('/'));
        m_port = DecimalOrZero(end < 0 ? rest : rest.left(end));
        rest = end < 0 ? QString() : rest.mid(end);
    }

    // "/media/live/1/2" splits into "", "media", "live", "1", "2"; the empty first part must be
    // kept for the channel to sit at index 3. Without a port the host is still in front and takes
    // that first place, so the indexes hold.
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    if (parts.size() >= 4)
        m_channel = DecimalOrZero(parts.at(3));
    if (parts.size() >= 5)
        m_stream = DecimalOrZero(parts.at(4));
}

void RtspUrlConfig::setChannel(int channel)
{
    m_channel = channel;
    updateUrl();
}

void RtspUrlConfig::setStream(int stream)
{
    m_stream = stream;
    updateUrl();
}

void RtspUrlConfig::updateUrl()
{
    // Kept for the log, because the new address is empty when it is refused.
    const QString previous = m_url;
    m_url = BuildStreamUrl(m_userName, m_password, m_host, m_port, m_channel, m_stream);
    if (m_url.isEmpty())
        VANTREL_LOG(WX_DEBUG_TRACE, "stream address not rebuilt (host or port invalid): %s",
                    StreamUrlForLog(previous).toUtf8().constData());
}
