// Configuration export: the files that CParamObj::ExportParam writes.
//
// Each exported type's reply is stored as a file below the program's data
// folder, which the program hands in at start-up (ZVKNET_SetExportFolder):
//   <folder>/devConfigFile/000/<file>       ordinary settings
//   <folder>/devConfigFile/fixed/sysinfo.ini the ONVIF identity (type 172)
// The replies hold account data and password fields, so missing folders are
// created for the owner alone (0700) and every file is written for the owner
// alone (0600), also when it existed before.
#pragma once

#include <string>

namespace NETSDK {
namespace exportfile {

// The path of a type's export file below the folder ("" for an empty folder).
std::string PathOf(const std::string& folder, int type, const char* file);

// Creates every missing folder of the path's parent with mode 0700 (the
// folders "devConfigFile", "000" and "fixed" are set to 0700 also when they
// exist) and writes data to the file with mode 0600, replacing what it held.
// A symbolic link in the file's place is not followed. false on any failure.
bool WritePrivate(const std::string& path, const std::string& data);

}  // namespace exportfile
}  // namespace NETSDK
