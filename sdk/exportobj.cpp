// CParamObj::ExportParam and the files it writes.
#include "exportobj.h"

#include "core_base/chxml.h"
#include "paramobj.h"
#include "replycode.h"
#include "sdk/xmlescape.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace NETSDK {

namespace {

std::mutex g_folderLock;
std::string g_folder;

const char kOrdinary[] = "/devConfigFile/000/";
const char kFixed[] = "/devConfigFile/fixed/";

const char kOwnRoot[] = "/devConfigFile/";

// Creates every missing folder of dir (mode 0700). Existing parts are taken
// as they are, links followed: this is the folder the program was handed
// (the user's documents may well sit behind a link).
bool MakeFolders(const std::string& dir)
{
    std::string at;
    std::size_t pos = 0;
    if (!dir.empty() && dir[0] == '/') {
        at = "/";
        pos = 1;
    }
    while (pos <= dir.size()) {
        std::size_t slash = dir.find('/', pos);
        if (slash == std::string::npos)
            slash = dir.size();
        const std::string name = dir.substr(pos, slash - pos);
        pos = slash + 1;
        if (name.empty())
            continue;
        if (!at.empty() && at.back() != '/')
            at += '/';
        at += name;
        struct stat st;
        if (::stat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        // The umask may have taken bits away; never adds any.
        if (::chmod(at.c_str(), 0700) != 0)
            return false;
    }
    return true;
}

// The export's own folders below the handed-in one ("devConfigFile" and
// "000" or "fixed"): real folders, never links, owner-only even when they
// exist already.
bool MakeOwnFolders(const std::string& base, const std::string& sub)
{
    std::string at = base;
    std::size_t pos = 0;
    while (pos < sub.size()) {
        std::size_t slash = sub.find('/', pos);
        if (slash == std::string::npos)
            slash = sub.size();
        const std::string name = sub.substr(pos, slash - pos);
        pos = slash + 1;
        if (name.empty())
            continue;
        at += '/';
        at += name;
        struct stat st;
        if (::lstat(at.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
        } else if (::mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (::chmod(at.c_str(), 0700) != 0)
            return false;
    }
    return true;
}

// Splits a file's folder into the handed-in folder and the export's own
// folders below it, and makes both.
bool MakeExportFolders(const std::string& dir)
{
    const std::size_t own = (dir + "/").rfind(kOwnRoot);
    if (own == std::string::npos)
        return MakeFolders(dir);
    const std::string base = dir.substr(0, own);
    return (base.empty() || MakeFolders(base)) && MakeOwnFolders(base, dir.substr(own + 1));
}

// An INI value: one line.
std::string OneLine(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

}  // namespace

namespace exportfile {

std::string PathOf(const std::string& folder, int type, const char* file)
{
    if (folder.empty() || !file)
        return std::string();
    return folder + (type == ZVK_CFG_ONVIFEX ? kFixed : kOrdinary) + file;
}

bool WritePrivate(const std::string& path, const std::string& data)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 == path.size())
        return false;
    if (slash > 0 && !MakeExportFolders(path.substr(0, slash)))
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    const char* p = data.data();
    std::size_t left = data.size();
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= std::size_t(n);
    }
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

}  // namespace exportfile

void CParamObj::SetExportFolder(const std::string& folder)
{
    std::string clean = folder;
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    std::lock_guard<std::mutex> guard(g_folderLock);
    g_folder = clean;
}

std::string CParamObj::GetExportFolder()
{
    std::lock_guard<std::mutex> guard(g_folderLock);
    return g_folder;
}

std::string CParamObj::ExportFileText(int32_t type, const std::string& body)
{
    const std::size_t zero = body.find('\0');
    const std::string text = zero == std::string::npos ? body : body.substr(0, zero);
    if (type != ZVK_CFG_DEVICEINFO && type != ZVK_CFG_ONVIFEX)
        return text;
    TARVIK::CHXml xml;
    xml.LoadFromText(text.c_str());
    if (type == ZVK_CFG_DEVICEINFO) {
        const std::string name = xml.GetAttribute("root/deviceinfo", "name");
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n<sysinfo name='"
               + XmlEscape(name) + "' >\n</sysinfo>\n</root>";
    }
    std::string ini = "[onvif]\n";
    for (const char* key : {"manufacturer", "hardware_name", "hardware_id"}) {
        const std::string value = OneLine(xml.GetAttribute("root/onvif", key));
        if (!value.empty())
            ini += std::string(key) + "=" + value + "\n";
    }
    return ini;
}

ZVK_RESULT CParamObj::ExportParam(const int* types, int count, unsigned long reserved1,
                                unsigned long reserved2)
{
    (void)reserved1;
    (void)reserved2;
    try {
        if (!types || count < 0)
            return ZVK_ERR_GENERAL;
        const std::string authid = GetAuthId();
        if (authid.empty())
            return ZVK_ERR_GENERAL;
        const std::string folder = GetExportFolder();
        if (folder.empty())
            return ZVK_ERR_GENERAL;
        // The list is checked before anything is sent: a type without an
        // export entry refuses the whole export.
        int end = 0;
        for (; end < count && types[end] != -1; ++end) {
            const ConfigTypeEntry* entry = FindConfigType(types[end]);
            if (!entry || !ExportRequestPath(*entry))
                return ZVK_ERR_GENERAL;
        }
        // One connection for the whole list; a camera that closes it after a
        // reply gets a new one for the next request.
        ZVK_RESULT r = ChannelConnect(GetDeviceIp().c_str(), GetConnPort());
        if (r != ZVK_OK)
            return r;
        struct Closer
        {
            CParamObj* self;
            ~Closer() { self->ChannelDisConnect(); }
        } closer{this};
        for (int i = 0; i < end; ++i) {
            const ConfigTypeEntry* entry = FindConfigType(types[i]);
            const std::string target =
                ExportTarget(*entry, authid, static_cast<long long>(std::time(nullptr)));
            if (target.empty())
                return ZVK_ERR_GENERAL;
            HttpReply reply;
            r = Request(target, kReadReplySize - 1, true, reply);
            if (r != ZVK_OK)
                return r;
            const std::string body = reply.Body();
            TARVIK::CHXml xml;
            if (!xml.LoadFromText(body.substr(0, body.find('\0')).c_str()))
                continue;  // not a document: nothing written for this type
            if (OnlyCode(xml)) {
                // The camera refused the type: its code is no setting.
                int32_t code = 0;
                return ReadReplyCode(xml, code) && code != 0 ? code : ZVK_ERR_GENERAL;
            }
            if (entry->exportFile[0] == '\0')
                continue;  // fetched without a file
            const std::string path = exportfile::PathOf(folder, entry->type, entry->exportFile);
            if (!exportfile::WritePrivate(path, ExportFileText(entry->type, body)))
                return ZVK_ERR_GENERAL;
        }
        return ZVK_OK;
    } catch (...) {
        return ZVK_ERR_EXCEPTION;
    }
}

}  // namespace NETSDK
