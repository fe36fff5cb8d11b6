#include "chttpparser.h"

namespace {

const char kAuthenticateField[] = "WWW-Authenticate";

} // namespace

CHttpParser::CHttpParser()
{
    // Ready before the first Parse, so that the getters answer sensibly.
    Reset();
}

CHttpParser::~CHttpParser() = default;

int CHttpParser::Parse(const char* data, unsigned long len)
{
    if (!m_started) {
        Reset();
        m_started = true;
    }
    if (!data && len != 0)
        return 0;
    http_parser_execute(&m_parser, &m_settings, data, static_cast<size_t>(len));
    return 0;
}

void CHttpParser::Reset()
{
    m_result.content.clear();
    m_result.body.clear();
    m_result.headersComplete = false;
    m_result.messageComplete = false;
    m_result.authHeader = false;
    m_result.fieldName.clear();
    m_result.fieldValue.clear();
    m_result.inValue = false;

    http_parser_settings_init(&m_settings);
    m_settings.on_message_begin = &CHttpParser::OnMessageBegin;
    m_settings.on_url = &CHttpParser::OnUrl;
    m_settings.on_status = &CHttpParser::OnStatus;
    m_settings.on_header_field = &CHttpParser::OnHeaderField;
    m_settings.on_header_value = &CHttpParser::OnHeaderValue;
    m_settings.on_headers_complete = &CHttpParser::OnHeadersComplete;
    m_settings.on_body = &CHttpParser::OnBody;
    m_settings.on_message_complete = &CHttpParser::OnMessageComplete;
    m_settings.on_chunk_header = &CHttpParser::OnChunkHeader;
    m_settings.on_chunk_complete = &CHttpParser::OnChunkComplete;

    http_parser_init(&m_parser, HTTP_BOTH);
    m_parser.data = &m_result;
}

bool CHttpParser::IsFinished() const
{
    return m_result.messageComplete;
}

bool CHttpParser::IsRequest() const
{
    return m_parser.type == HTTP_REQUEST;
}

int CHttpParser::GetStatusCode() const
{
    return IsRequest() ? 0 : static_cast<int>(m_parser.status_code);
}

int CHttpParser::GetMethod() const
{
    return IsRequest() ? static_cast<int>(m_parser.method) : kNotARequest;
}

std::string CHttpParser::GetContent() const { return m_result.content; }
std::string CHttpParser::GetBody() const { return m_result.body; }
std::string CHttpParser::GetUrl() const { return m_result.url; }
std::string CHttpParser::GetAuthType() const { return m_result.authType; }
std::string CHttpParser::GetRealm() const { return m_result.realm; }
std::string CHttpParser::GetQop() const { return m_result.qop; }
std::string CHttpParser::GetNonce() const { return m_result.nonce; }

// ---------------------------------------------------------------- headers

void CHttpParser::Result::FinishHeader()
{
    if (inValue && authHeader)
        ReadAuthenticate(fieldValue);
    authHeader = false;
    inValue = false;
    fieldName.clear();
    fieldValue.clear();
}

// Reads a complete WWW-Authenticate value. A Digest challenge is expected as
// the word Digest followed by the realm, qop and nonce parameters in that
// order, each in double quotes: the first quoted text is the realm, the
// second the qop, the third the nonce; one that is missing leaves its field
// as it was. Any other value is taken as Basic.
void CHttpParser::Result::ReadAuthenticate(const std::string& value)
{
    if (value.find("Digest") == std::string::npos) {
        authType = "Basic";
        return;
    }
    authType = "Digest";
    std::string* targets[] = {&realm, &qop, &nonce};
    std::size_t from = 0;
    for (std::string* target : targets) {
        const std::size_t open = value.find('"', from);
        if (open == std::string::npos)
            break;
        const std::size_t close = value.find('"', open + 1);
        if (close == std::string::npos)
            break;
        target->assign(value, open + 1, close - open - 1);
        from = close + 1;
    }
}

// ---------------------------------------------------------------- callbacks

int CHttpParser::OnMessageBegin(http_parser*)
{
    return 0;
}

int CHttpParser::OnUrl(http_parser* parser, const char* at, size_t length)
{
    static_cast<Result*>(parser->data)->url.append(at, length);
    return 0;
}

int CHttpParser::OnStatus(http_parser*, const char*, size_t)
{
    return 0;
}

int CHttpParser::OnHeaderField(http_parser* parser, const char* at, size_t length)
{
    auto* result = static_cast<Result*>(parser->data);
    // A field name after a value starts the next header.
    if (result->inValue)
        result->FinishHeader();
    result->fieldName.append(at, length);
    return 0;
}

int CHttpParser::OnHeaderValue(http_parser* parser, const char* at, size_t length)
{
    auto* result = static_cast<Result*>(parser->data);
    if (!result->inValue) {
        // The name is complete once its value begins.
        result->inValue = true;
        result->authHeader = result->fieldName == kAuthenticateField;
        result->fieldValue.clear();
    }
    // Only the value that is read later is kept; http-parser bounds the whole
    // head (80 KiB), and the value grows as needed up to that.
    if (result->authHeader)
        result->fieldValue.append(at, length);
    return 0;
}

int CHttpParser::OnHeadersComplete(http_parser* parser)
{
    auto* result = static_cast<Result*>(parser->data);
    result->FinishHeader();
    result->headersComplete = true;
    return 0;
}

int CHttpParser::OnBody(http_parser* parser, const char* at, size_t length)
{
    auto* result = static_cast<Result*>(parser->data);
    result->content.append(at, length);
    result->body.append(at, length);
    return 0;
}

int CHttpParser::OnMessageComplete(http_parser* parser)
{
    auto* result = static_cast<Result*>(parser->data);
    // Trailer headers of a chunked message end here.
    result->FinishHeader();
    result->messageComplete = true;
    return 0;
}

int CHttpParser::OnChunkHeader(http_parser*)
{
    return 0;
}

int CHttpParser::OnChunkComplete(http_parser*)
{
    return 0;
}
