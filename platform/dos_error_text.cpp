// The texts of the DOS error codes, for the reports of I/O errors.
#include "platform/dos_file.h"

namespace platform {

std::string DosErrorText(int code) {
  switch (code) {
    case dos::kFileNotFound:
      return "File not found";
    case dos::kPathNotFound:
      return "Path not found";
    case dos::kTooManyOpenFiles:
      return "Too many open files";
    case dos::kAccessDenied:
      return "File access denied";
    case dos::kReadError:
      return "Disk read error";
    case dos::kWriteError:
      return "Disk write error";
    case dos::kWriteProtected:
      return "Disk is write-protected";
    default:
      return "I/O error " + std::to_string(code);
  }
}

}  // namespace platform
