#include "appconfig.h"

#include "credentialstore.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <cctype>


const char* const AppConfig::kKeychainService = "Vantrel";
const char* const AppConfig::kPasswordKey = "User/Password";

QString AppConfig::ConfigFile = QStringLiteral("config.ini");

// The members start empty; the table below gives them their defaults (at the
// end of this file, before main).
VideoConfig AppConfig::VideoConfig0;
int AppConfig::TabIndex;
int AppConfig::TabIndex1;
int AppConfig::TabIndex2;
bool AppConfig::IsMax;
bool AppConfig::IsFull;
QString AppConfig::VideoType;
int AppConfig::BufferWidth;
int AppConfig::BufferHeight;
bool AppConfig::IsHWDecode;
bool AppConfig::IsOpenAudio;
bool AppConfig::IsOriginalScale;
QByteArray AppConfig::TreeState;
int AppConfig::Language;
QString AppConfig::User;
QString AppConfig::Password;
QString AppConfig::UpgradeFilePath;
QString AppConfig::UploadMp3Path;
QString AppConfig::UploadHttpsFilePath;
QString AppConfig::CustomerVoiceFilePath;
QString AppConfig::CustomerDomeXmlFilePath;
QString AppConfig::CustomerLanguageFilePath;
int AppConfig::UpgradeThreadMax;
int AppConfig::SkinType;
bool AppConfig::Administrator;
bool AppConfig::SpecialMac;
AppBuiltins AppConfig::Builtins;

namespace {

CredentialStore* g_store = nullptr;
bool g_storeMissing = false;
QString g_storeError;
// The password the store is known to hold (after a confirmed read or
// write), so that writes of other settings do not rewrite it every time.
bool g_storeKnown = false;
QString g_storedPassword;
// The password a store last failed to take: not offered again until it
// changes, so that a store that does not answer costs one wait, not one
// per write of other settings.
bool g_storeFailed = false;
QString g_failedPassword;
// The start-up's read of the password has not been answered yet
// (ReadConfigFile until TakeStoredPassword), and what the file held for it.
bool g_passwordPending = false;
bool g_haveLegacy = false;
QString g_legacyPassword;

constexpr int kMaxBufferSide = 16384;

CredentialStore& Store()
{
    if (g_store)
        return *g_store;
    // Never destroyed: the start-up's read may still run on its thread when
    // the process ends.
    static auto* system = new KeychainCredentialStore(QString::fromLatin1(AppConfig::kKeychainService));
    return *system;
}

void NoteStoreMissing(const CredentialResult& result)
{
    if (g_storeMissing)
        return;
    g_storeMissing = true;
    g_storeError = result.error;
    // The store's own text; never the password.
    qWarning("No credential store answered (%s): the password is kept in memory for this session only",
             qUtf8Printable(result.error));
}

QString TextOf(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// One row read from the file. Numbers, flags and texts: a missing key keeps
// the member, a value the row does not take gives its default. The tree
// state and the video record: as stored, else the default.
void ReadSetting(QSettings& s, const AppSetting& row)
{
    const QString key = QString::fromLatin1(row.group) + QLatin1Char('/') + QLatin1String(row.key);
    const bool present = s.contains(key);
    std::visit(Overloaded{
                   [&](int* member) {
                       if (!present)
                           return;
                       bool ok = false;
                       const int value = TextOf(s.value(key)).trimmed().toInt(&ok, 10);
                       *member = (ok && AppConfig::Accepts(row, value)) ? value : row.fallback.toInt();
                   },
                   [&](bool* member) {
                       if (!present)
                           return;
                       const QString text = TextOf(s.value(key)).trimmed().toLower();
                       if (text == QLatin1String("true") || text == QLatin1String("1"))
                           *member = true;
                       else if (text == QLatin1String("false") || text == QLatin1String("0"))
                           *member = false;
                       else
                           *member = row.fallback.toBool();
                   },
                   [&](QString* member) {
                       if (present)
                           *member = TextOf(s.value(key));
                   },
                   [&](QByteArray* member) {
                       *member = present ? s.value(key).toByteArray() : row.fallback.toByteArray();
                   },
                   [&](VideoConfig* member) {
                       const QVariant value = s.value(key);
                       *member = value.userType() == qMetaTypeId<VideoConfig>() ? value.value<VideoConfig>()
                                                                                : VideoConfig();
                   },
               },
               row.member);
}

// One row written to the file, as its member's type.
void WriteSetting(QSettings& s, const AppSetting& row)
{
    const QString key = QString::fromLatin1(row.group) + QLatin1Char('/') + QLatin1String(row.key);
    std::visit(Overloaded{
                   [&](int* member) { s.setValue(key, *member); },
                   [&](bool* member) { s.setValue(key, *member); },
                   [&](QString* member) { s.setValue(key, *member); },
                   [&](QByteArray* member) { s.setValue(key, *member); },
                   [&](VideoConfig* member) { s.setValue(key, QVariant::fromValue(*member)); },
               },
               row.member);
}

// One row back to its default.
void ResetSetting(const AppSetting& row)
{
    std::visit(Overloaded{
                   [&](int* member) { *member = row.fallback.toInt(); },
                   [&](bool* member) { *member = row.fallback.toBool(); },
                   [&](QString* member) { *member = row.fallback.toString(); },
                   [&](QByteArray* member) { *member = row.fallback.toByteArray(); },
                   [&](VideoConfig* member) { *member = VideoConfig(); },
               },
               row.member);
}

void OpenSettings(QSettings& s)
{
    s.setIniCodec("UTF-8");
}

// Whether Qt can parse the file. Qt keeps the contents of files it has read
// by name and parses again only when it sees the file change, so the check
// reads a private copy under a name of its own.
bool IniParses(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return true;
    QTemporaryFile copy(path + QStringLiteral(".check-XXXXXX"));
    if (!copy.open())
        return true;
    copy.write(in.readAll());
    copy.close();
    QSettings probe(copy.fileName(), QSettings::IniFormat);
    OpenSettings(probe);
    return probe.status() != QSettings::FormatError;
}

}  // namespace

// ---------------------------------------------------------------------------
// Serialised values in the settings text
//
// Qt's INI reader (QSettings, Qt 5) takes a file apart in lines (a line goes
// on past a newline inside double quotes or after a backslash; ';' begins a
// comment at the start of a line and ends the line elsewhere outside
// quotes), each "[...]" line opening a group, each "key=value" line giving a
// value that may be a list (unquoted commas) of elements, each element
// unescaped (C escapes, octal and hexadecimal numbers of any length) with
// its leading blanks skipped. An element that then begins with "@Variant("
// or "@DateTime(" is rebuilt through QDataStream as whatever type its bytes
// name. The scan below follows those rules to find every such element; an
// element is counted whether or not it ends with ')', and anything outside
// plain ASCII is an unknown character, so an unusual spelling can only make
// the scan stricter than Qt, never miss a value Qt would rebuild.

namespace {

enum IniTraits : unsigned char
{
    kIniSpace = 1,
    kIniSpecial = 2,
};

unsigned char IniTrait(char c)
{
    switch (c) {
    case '\t':
    case ' ':
        return kIniSpace;
    case '\n':
    case '\r':
        return kIniSpace | kIniSpecial;
    case '"':
    case ';':
    case '=':
    case '\\':
        return kIniSpecial;
    default:
        return 0;
    }
}

// One line as Qt's readIniLine finds it: [start, start + length), equals the
// position of its first '=' outside quotes (-1 for none). False at the end.
bool NextIniLine(const QByteArray& data, int& pos, int& start, int& length, int& equals)
{
    const int size = data.size();
    bool inQuotes = false;
    equals = -1;
    start = pos;
    while (start < size && (IniTrait(data.at(start)) & kIniSpace))
        ++start;
    int i = start;
    while (i < size) {
        char ch = data.at(i);
        while (!(IniTrait(ch) & kIniSpecial)) {
            if (++i == size)
                goto end;
            ch = data.at(i);
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && equals == -1)
                equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                goto end;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else {  // ';'
            if (i == start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && (IniTrait(data.at(i)) & kIniSpace))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                goto end;
            }
        }
    }
end:
    pos = i;
    length = i - start;
    return length > 0;
}

// The characters of a value's elements as Qt unescapes them (16 bits each;
// 0xFFFD for every byte outside ASCII).
QVector<std::u16string> IniElements(const QByteArray& data, int from, int to)
{
    static const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                       {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                       {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    auto hexValue = [](char c) -> int {
        const int u = static_cast<unsigned char>(c);
        if (!std::isxdigit(u))
            return -1;
        return std::isdigit(u) ? u - '0' : std::tolower(u) - 'a' + 10;
    };
    QVector<std::u16string> elements;
    std::u16string current;
    bool inQuotes = false;
    int i = from;
    bool skipBlanks = true;
    while (i < to) {
        if (skipBlanks) {
            while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
                ++i;
            skipBlanks = false;
            continue;
        }
        const char ch = data.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= to)
                break;
            const char e = data.at(i++);
            bool plain = false;
            for (const auto& pair : kEscapes) {
                if (e == pair[0]) {
                    current += char16_t(static_cast<unsigned char>(pair[1]));
                    plain = true;
                    break;
                }
            }
            if (plain)
                continue;
            if (e == 'x') {
                if (i < to && hexValue(data.at(i)) >= 0) {
                    unsigned value = 0;
                    while (i < to && hexValue(data.at(i)) >= 0)
                        value = (value << 4) + unsigned(hexValue(data.at(i++)));
                    current += char16_t(value & 0xFFFFu);
                }
            } else if (e >= '0' && e <= '7') {
                unsigned value = unsigned(e - '0');
                while (i < to && data.at(i) >= '0' && data.at(i) <= '7')
                    value = (value << 3) + unsigned(data.at(i++) - '0');
                current += char16_t(value & 0xFFFFu);
            } else if (e == '\n' || e == '\r') {
                if (i < to) {
                    const char after = data.at(i);
                    if ((after == '\n' || after == '\r') && after != e)
                        ++i;
                }
            }
            // any other escaped character is dropped
        } else if (ch == '"') {
            ++i;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks = true;
        } else if (ch == ',' && !inQuotes) {
            elements.append(current);
            current.clear();
            ++i;
            skipBlanks = true;
        } else if (ch == '\xef' && i + 2 < to && data.at(i + 1) == '\xbb' && data.at(i + 2) == '\xbf') {
            // A byte-order mark: Qt's decoder drops one at the start of a
            // run of plain text; dropped wherever it stands.
            i += 3;
        } else {
            const unsigned char byte = static_cast<unsigned char>(ch);
            current += byte < 0x80 ? char16_t(byte) : char16_t(0xFFFD);
            ++i;
        }
    }
    elements.append(current);
    return elements;
}

bool StartsWith(const std::u16string& text, const char* prefix, std::size_t length)
{
    if (text.size() < length)
        return false;
    for (std::size_t k = 0; k < length; ++k) {
        if (text[k] != char16_t(static_cast<unsigned char>(prefix[k])))
            return false;
    }
    return true;
}

// The start of VideoConfig0's value as the program writes it: "@Variant(",
// then the stream (Qt 4.0 format) of a user type: the type number 127 and
// the type's name with its terminating zero, both length-prefixed big-endian.
const char kVariant[] = "@Variant(";
const char kDateTime[] = "@DateTime(";
const char kVideoConfigValue[] = "@Variant(\0\0\0\x7f\0\0\0\x0cVideoConfig";

bool IsSerialised(const std::u16string& element)
{
    return StartsWith(element, kVariant, sizeof kVariant - 1)
           || StartsWith(element, kDateTime, sizeof kDateTime - 1);
}

}  // namespace

bool AppConfig::HoldsForeignSerialisedValue(const QByteArray& text)
{
    int pos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    int start = 0;
    int length = 0;
    int equals = -1;
    bool inVideoGroup = false;
    while (NextIniLine(text, pos, start, length, equals)) {
        if (text.at(start) == '[') {
            // The group's name as written, blanks around it dropped; any
            // other spelling of "VideoConfig" counts as another group.
            const int close = text.indexOf(']', start);
            const QByteArray name = (close == -1 || close >= start + length)
                                        ? text.mid(start + 1, length - 1)
                                        : text.mid(start + 1, close - start - 1);
            inVideoGroup = name.trimmed() == "VideoConfig";
            continue;
        }
        if (equals == -1)
            continue;
        int keyEnd = equals;
        while (keyEnd > start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const bool ownKey = inVideoGroup && text.mid(start, keyEnd - start) == "VideoConfig0";
        const QVector<std::u16string> elements = IniElements(text, equals + 1, start + length);
        for (const std::u16string& element : elements) {
            if (!IsSerialised(element))
                continue;
            // The record's own value is one element of the right type.
            if (ownKey && elements.size() == 1
                && StartsWith(element, kVideoConfigValue, sizeof kVideoConfigValue))
                continue;
            return true;
        }
    }
    return false;
}

namespace {

// Keeps the settings file as "<file>.bad" and takes it out of Qt's way:
// false when it is still in place.
bool QuarantineFile(const QString& path)
{
    const QString bad = path + QStringLiteral(".bad");
    QFile::remove(bad);
    if (!QFile::rename(path, bad)) {
        QFile::copy(path, bad);
        QFile::remove(path);
    }
    return !QFile::exists(path);
}

// Whether the file holds a serialised value Qt must not read (see
// HoldsForeignSerialisedValue); a file that cannot be read holds none.
bool HoldsForeignValue(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return AppConfig::HoldsForeignSerialisedValue(in.readAll());
}

}  // namespace

namespace {

AppSetting Row(const char* group, const char* key, AppSetting::Member member, QVariant fallback, int min = 0,
               int max = INT_MAX, QVector<int> only = {})
{
    return AppSetting{group, key, member, std::move(fallback), min, max, std::move(only)};
}

}  // namespace

const QVector<AppSetting>& AppConfig::Settings()
{
    // group, key, member, default, range (numbers), only these (numbers)
    static const QVector<AppSetting> table = {
        Row("VideoConfig", "VideoConfig0", &VideoConfig0, QVariant()),
        Row("BaseConfig", "TabIndex", &TabIndex, 0),
        Row("BaseConfig", "TabIndex1", &TabIndex1, 0),
        Row("BaseConfig", "TabIndex2", &TabIndex2, 0),
        Row("BaseConfig", "IsMax", &IsMax, false),
        Row("BaseConfig", "IsFull", &IsFull, false),
        Row("BaseConfig", "VideoType", &VideoType, QStringLiteral("1_16")),
        Row("BaseConfig", "BufferWidth", &BufferWidth, 1280, 1, kMaxBufferSide),
        Row("BaseConfig", "BufferHeight", &BufferHeight, 720, 1, kMaxBufferSide),
        Row("BaseConfig", "IsHWDecode", &IsHWDecode, true),
        Row("BaseConfig", "IsOpenAudio", &IsOpenAudio, false),
        Row("BaseConfig", "IsOriginalScale", &IsOriginalScale, false),
        Row("BaseConfig", "TreeState", &TreeState, QByteArray()),
        Row("Language", "Language", &Language, kEnglish, kChinese, kEnglish, {kChinese, kEnglish}),
        Row("User", "User", &User, QStringLiteral("admin")),
        Row("UpgradeFilePath", "UpgradeFilePath", &UpgradeFilePath, QString()),
        Row("UploadMp3Path", "UploadMp3Path", &UploadMp3Path, QString()),
        Row("UploadHttpsFilePath", "UploadHttpsFilePath", &UploadHttpsFilePath, QString()),
        Row("CustomerVoiceFilePath", "CustomerVoiceFilePath", &CustomerVoiceFilePath, QString()),
        Row("CustomerDomeXmlFilePath", "CustomerDomeXmlFilePath", &CustomerDomeXmlFilePath, QString()),
        Row("CustomerLanguageFilePath", "CustomerLanguageFilePath", &CustomerLanguageFilePath, QString()),
        Row("UpgradeThreadMax", "UpgradeThreadMax", &UpgradeThreadMax, 0),
        Row("Skin", "SkinType", &SkinType, 0, 0, 3),
    };
    return table;
}

bool AppConfig::Accepts(const AppSetting& row, int value)
{
    if (value < row.min || value > row.max)
        return false;
    return row.only.isEmpty() || row.only.contains(value);
}

void AppConfig::ResetToDefaults()
{
    for (const AppSetting& row : Settings())
        ResetSetting(row);
    Builtins = AppBuiltins::Defaults();
    Password = Builtins.factoryPassword;
    Administrator = false;
    SpecialMac = false;
    g_storeKnown = false;
    g_storedPassword.clear();
    g_storeFailed = false;
    g_failedPassword.clear();
    g_passwordPending = false;
    g_haveLegacy = false;
    g_legacyPassword.clear();
}

void AppConfig::readConfig()
{
    ReadConfigFile();
    TakeStoredPassword(Store().Read(QLatin1String(kPasswordKey)));
}

void AppConfig::ReadConfigFile()
{
    g_haveLegacy = false;
    g_legacyPassword.clear();

    // A file with a serialised value Qt must not rebuild is set aside
    // before Qt opens it (and not read even where it cannot be moved); the
    // settings then start from their defaults.
    bool readable = QFile::exists(ConfigFile);
    if (readable && HoldsForeignValue(ConfigFile)) {
        QuarantineFile(ConfigFile);
        readable = false;
    }

    if (readable) {
        QSettings s(ConfigFile, QSettings::IniFormat);
        OpenSettings(s);

        for (const AppSetting& row : Settings())
            ReadSetting(s, row);
        // A password in the file is a legacy of earlier versions: used only
        // when the store holds none, and never written again.
        if (s.contains(QLatin1String(kPasswordKey))) {
            g_haveLegacy = true;
            g_legacyPassword = TextOf(s.value(QLatin1String(kPasswordKey)));
        }

        Builtins = AppBuiltins::Read(s);
    }

    // Until the store answers: what the password falls back to.
    Password = g_haveLegacy ? g_legacyPassword : Builtins.factoryPassword;
    g_passwordPending = true;
}

bool AppConfig::PasswordPending()
{
    return g_passwordPending;
}

void AppConfig::TakeStoredPassword(const CredentialResult& stored)
{
    g_passwordPending = false;
    // The password: the store's entry; else a legacy key of the file; else
    // the factory password.
    if (stored.status == CredentialResult::Ok) {
        Password = stored.value;
        g_storeKnown = true;
        g_storedPassword = stored.value;
        return;
    }
    if (stored.status == CredentialResult::Unavailable)
        NoteStoreMissing(stored);
    Password = g_haveLegacy ? g_legacyPassword : Builtins.factoryPassword;
}

namespace {

bool g_withoutStore = false;

}  // namespace

void AppConfig::WriteConfigWithoutStore()
{
    g_withoutStore = true;
    writeConfig();
    g_withoutStore = false;
}

void AppConfig::writeConfig()
{
    // Qt rebuilds every value of the file when it rewrites it: a file that
    // holds a serialised value it must not rebuild (written since it was
    // read) is set aside first, and stays unwritten if it cannot be.
    if (QFile::exists(ConfigFile) && HoldsForeignValue(ConfigFile) && !QuarantineFile(ConfigFile))
        return;
    if (QFile::exists(ConfigFile) && !IniParses(ConfigFile)) {
        // Keep what the user had before Qt rewrites the file.
        const QString bad = ConfigFile + QStringLiteral(".bad");
        QFile::remove(bad);
        QFile::copy(ConfigFile, bad);
    }
    QSettings s(ConfigFile, QSettings::IniFormat);
    OpenSettings(s);

    for (const AppSetting& row : Settings())
        WriteSetting(s, row);

    // The password goes to the store. A legacy key in the file is removed
    // only when the store has confirmed holding the password: written, then
    // read back equal.
    const QString key = QLatin1String(kPasswordKey);
    const bool legacyInFile = s.contains(key);
    const bool known = g_storeKnown && g_storedPassword == Password && !legacyInFile;
    const bool failedBefore = g_storeFailed && g_failedPassword == Password;
    // The store's answer is awaited in a local event loop, where a queued
    // call may write the settings again: that inner write leaves the
    // password to the outer one.
    // While the start-up's read of the password has not been answered, the
    // password is not known: the store keeps what it holds.
    static bool waitingForStore = false;
    if (!known && !failedBefore && !waitingForStore && !g_withoutStore && !g_passwordPending) {
        waitingForStore = true;
        const CredentialResult written = Store().Write(key, Password);
        if (written.status == CredentialResult::Ok) {
            const CredentialResult check = Store().Read(key);
            if (check.status == CredentialResult::Ok && check.value == Password) {
                g_storeFailed = false;
                g_storeKnown = true;
                g_storedPassword = Password;
                if (legacyInFile)
                    s.remove(key);
            } else {
                g_storeKnown = false;
                g_storeFailed = true;
                g_failedPassword = Password;
                if (check.status == CredentialResult::Unavailable)
                    NoteStoreMissing(check);
            }
        } else {
            g_storeKnown = false;
            g_storeFailed = true;
            g_failedPassword = Password;
            NoteStoreMissing(written);
        }
        waitingForStore = false;
    }
    s.sync();
}

void AppConfig::SetCredentialStore(CredentialStore* store)
{
    g_store = store;
    g_storeKnown = false;
    g_storedPassword.clear();
    g_storeFailed = false;
    g_failedPassword.clear();
}

CredentialStore* AppConfig::GetCredentialStore()
{
    return &Store();
}

bool AppConfig::CredentialStoreMissing()
{
    return g_storeMissing;
}

QString AppConfig::CredentialStoreError()
{
    return g_storeError;
}

void AppConfig::ResetCredentialStoreWarning()
{
    g_storeMissing = false;
    g_storeError.clear();
}

namespace {

// The members' start values are the table's defaults.
const bool g_defaultsApplied = (AppConfig::ResetToDefaults(), true);

}  // namespace
