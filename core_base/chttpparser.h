// Incremental HTTP/1.x message reader over http-parser.
//
// It accepts requests and responses alike, collects the body, the request
// target and the status code or method, and reads a WWW-Authenticate header:
// the scheme ("Basic" or "Digest") and, from a Digest challenge, the realm,
// qop and nonce. Data may arrive in any number of fragments.
#ifndef VANTREL_CORE_BASE_CHTTPPARSER_H
#define VANTREL_CORE_BASE_CHTTPPARSER_H

#include <http_parser.h>

#include <string>

class CHttpParser
{
public:
    // GetMethod's answer for anything that is not a recognised request.
    static constexpr int kNotARequest = 100;

    CHttpParser();
    virtual ~CHttpParser();
    CHttpParser(const CHttpParser&) = delete;
    CHttpParser& operator=(const CHttpParser&) = delete;

    // Feeds len bytes to the parser; the first call starts with Reset. A call
    // with len 0 tells the parser that the peer closed the connection, which
    // ends a response whose body runs until then. Always returns 0: parse
    // errors are not reported.
    int Parse(const char* data, unsigned long len);
    // Empties content and body, clears the flags and starts a new message.
    // The request target and the authentication fields keep their values.
    void Reset();

    bool IsFinished() const;
    bool IsRequest() const;
    // The response status code, 0 for requests.
    int GetStatusCode() const;
    // For a request http-parser's method number (DELETE 0, GET 1, HEAD 2,
    // POST 3, ...); kNotARequest otherwise.
    int GetMethod() const;

    std::string GetContent() const;
    std::string GetBody() const;
    std::string GetUrl() const;
    std::string GetAuthType() const;
    std::string GetRealm() const;
    std::string GetQop() const;
    std::string GetNonce() const;

private:
    struct Result
    {
        std::string content;
        std::string body;
        bool headersComplete = false;
        bool messageComplete = false;
        // The header being read is WWW-Authenticate.
        bool authHeader = false;
        std::string url;
        std::string authType;
        std::string realm;
        std::string qop;
        std::string nonce;

        // A header name and value arrive in fragments; they are collected here
        // and the value is read once it is complete.
        std::string fieldName;
        std::string fieldValue;
        bool inValue = false;

        void FinishHeader();
        void ReadAuthenticate(const std::string& value);
    };

    static int OnMessageBegin(http_parser* parser);
    static int OnUrl(http_parser* parser, const char* at, size_t length);
    static int OnStatus(http_parser* parser, const char* at, size_t length);
    static int OnHeaderField(http_parser* parser, const char* at, size_t length);
    static int OnHeaderValue(http_parser* parser, const char* at, size_t length);
    static int OnHeadersComplete(http_parser* parser);
    static int OnBody(http_parser* parser, const char* at, size_t length);
    static int OnMessageComplete(http_parser* parser);
    static int OnChunkHeader(http_parser* parser);
    static int OnChunkComplete(http_parser* parser);

    http_parser_settings m_settings;
    bool m_started = false;
    http_parser m_parser;
    Result m_result;
};

#endif
