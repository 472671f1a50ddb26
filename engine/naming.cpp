#include "naming.h"

#include "file_io.h"
#include "head.h"

namespace howa {

OutputName outputNameFor(const std::string& inputPath, const std::string& destination, bool forConversion,
                         const std::string& storedExtension, PathStyle style) {
    OutputName name;
    name.strFolder = destination == kSameFolder ? fstrAddBackslash(fstrRemoveFileSpec(inputPath, style), style)
                                                : fstrAddBackslash(destination, style);
    if (forConversion) {
        // The name is taken before its extension goes, so that a name that is
        // all extension (".env" on Windows) does not take the folder's name.
        name.strFileName = fstrRemoveExtension(fstrStripPath(inputPath, style), style) + "_E.txt";
        return name;
    }
    std::string converted = fstrStripPath(inputPath, style);
    size_t p = converted.rfind("_E");
    std::string base = p != std::string::npos ? converted.substr(0, p)
                                              : fstrRemoveExtension(fstrStripPath(inputPath, style), style);
    name.strFileName = storedExtension.empty() ? base : base + "." + storedExtension;
    return name;
}

OutputName fudtGetOutputName(const std::string& inputPath, const std::string& destination, bool forConversion) {
    std::string extension;
    if (!forConversion) {
        clsManageHowaHead head;
        head.pstrSetFileName(inputPath);
        extension = head.fstrGetExtension();
    }
    return outputNameFor(inputPath, destination, forConversion, extension);
}

bool fblnOutputExists(const std::string& inputPath, const std::string& destination) {
    // A link at the name is an entry the output would replace, wherever it
    // points (nowhere included); it is never followed.
    const std::string path = outputNameFor(inputPath, destination, true, {}).path();
    return isPlainFile(path) || isLinkEntry(path);
}

}  // namespace howa
