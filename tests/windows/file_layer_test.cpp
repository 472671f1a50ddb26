// The Windows file layer: wide-character paths, the error codes of the
// system mapped onto the file-error numbers, the temporary folder from TEMP.
#include <gtest/gtest.h>

#include <windows.h>

#include "engine/conversion.h"
#include "engine/decoder.h"
#include "engine/encoder.h"
#include "engine/blank_format.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "engine/file_io.h"
#include "engine/paths.h"
#include "settings/settings_file.h"
#include "support/scripted_surface.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

using test::errorOf;

// Runs the file layer against real files and folders in a temporary directory, with names that no
// single code page holds. Data goes through conversion and back, through outputs that appear only
// on commit, and through a settings file written and then read again. Failures are provoked with
// missing paths and an unshared handle, and are compared by file-error number. The TEMP test
// changes a variable of the whole process, so it has to put the old value back.
TEST(WindowsFiles, SystemErrorCodesMapOntoFileErrorNumbers) {
    const struct {
        DWORD code;
        FileOp op;
        int32_t number;
    } rows[] = {
        {ERROR_FILE_NOT_FOUND, FileOp::Read, errFileNotFound},   {ERROR_FILE_NOT_FOUND, FileOp::Write, errPathNotFound},
        {ERROR_PATH_NOT_FOUND, FileOp::Read, errPathNotFound},   {ERROR_INVALID_NAME, FileOp::Write, errPathNotFound},
        {ERROR_DISK_FULL, FileOp::Write, errDiskFull},           {ERROR_HANDLE_DISK_FULL, FileOp::Write, errDiskFull},
        {ERROR_ACCESS_DENIED, FileOp::Delete, errPathFileAccess}, {ERROR_SHARING_VIOLATION, FileOp::Read, errPathFileAccess},
        {ERROR_WRITE_PROTECT, FileOp::Write, errPathFileAccess}, {ERROR_NOT_READY, FileOp::Read, errDiskNotReady},
        {ERROR_CRC, FileOp::Read, errDiskNotReady},              {ERROR_FILENAME_EXCED_RANGE, FileOp::Write, errPathNotFound},
    };
    // The operation matters as well as the code: ERROR_FILE_NOT_FOUND is errFileNotFound for a
    // read but errPathNotFound for a write. A failure prints only the code, so the two rows
    // sharing that one are told apart by the numbers compared.
    for (const auto& r : rows) EXPECT_EQ(windowsFileErrorNumber(r.code, r.op), r.number) << r.code;
    // A code outside the table is held only to a lower bound, not to an exact number.
    EXPECT_GT(windowsFileErrorNumber(ERROR_TOO_MANY_OPEN_FILES, FileOp::Read), 76);
}

// Names outside the ANSI code page, and outside code page 932, are files like
// any other: only an extension the header cannot store is refused.
TEST(WindowsFiles, AnyUnicodeNameConvertsAndRestores) {
    test::TempDir dir;
    test::ScriptedSurface ui;
    std::string folder = dir.makeFolder("Ωμέγα 日本 \xF0\x9F\x98\x80");
    // The length is given because the first byte is NUL; built from the literal alone, the string
    // would be empty.
    std::string bytes("\x00\xFF\x81\x40 \t", 6);
    std::string src = fstrAddBackslash(folder) + "ファイル \xF0\x9F\x98\x80.doc";
    // The unnamed stream closes at the end of this statement, so all six bytes are on disk before
    // the size is read.
    std::ofstream(fsPath(src), std::ios::binary) << bytes;
    EXPECT_TRUE(isPlainFile(src));
    EXPECT_EQ(fileSize(src), 6);
    EncodeBlankText(ui, src, fstrAddBackslash(folder), "x_E.txt", false, kMarkerNormal);
    // The result goes to another folder under another name, so the comparison cannot pick up the
    // source file by mistake.
    DecodeBlankText(ui, fstrAddBackslash(folder) + "x_E.txt", dir.folder(), "back.doc", false);
    EXPECT_EQ(test::readFile(dir.file("back.doc")), bytes);
    deleteFile(src);
    // Only the source is gone: its folder, which still holds x_E.txt, must still be found as a
    // folder.
    EXPECT_EQ(lookupPath(src), Lookup::Missing);
    EXPECT_EQ(lookupPath(folder), Lookup::Folder);
}

TEST(WindowsFiles, OutputsAreReplacedWholeOrNotAtAll) {
    test::TempDir dir;
    std::string target = dir.write("out.txt", "old");
    {
        // The inner block sets the lifetime: the output is destroyed at its end, whether or not it
        // was committed.
        AtomicOutput out(target);
        out.write("new", 3);
        EXPECT_EQ(test::readFile(target), "old");  // not before commit
        out.commit();
    }
    EXPECT_EQ(test::readFile(target), "new");
    {
        AtomicOutput out(target);
        out.write("lost", 4);
    }  // never committed
    EXPECT_EQ(test::readFile(target), "new");
    // The target alone is left, so the abandoned write leaves no working file behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.txt"});

    // A file another program holds open without sharing cannot be replaced.
    HANDLE held = CreateFileW(fsPath(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without this handle the refusals below would prove nothing, so the test stops here if the
    // open fails.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Creation, write and commit all sit inside the lambda, so the number is checked whichever
    // step raises it.
    EXPECT_EQ(errorOf([&] {
                  AtomicOutput out(target);
                  out.write("x", 1);
                  out.commit();
              }),
              errPathFileAccess);
    EXPECT_EQ(errorOf([&] { InputFile in(target); }), errPathFileAccess);
    EXPECT_EQ(errorOf([&] { deleteFile(target); }), errPathFileAccess);
    // Released before the read below, since a share mode of 0 shuts out readers as well.
    CloseHandle(held);
    EXPECT_EQ(test::readFile(target), "new");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"out.txt"});

    // Creating the output is enough to fail when its folder is missing; nothing is written or
    // committed.
    EXPECT_EQ(errorOf([&] { AtomicOutput out(dir.file("no\\such\\x.txt")); }), errPathNotFound);
    EXPECT_EQ(errorOf([&] { InputFile in(dir.file("gone.txt")); }), errFileNotFound);
    // A folder opened as input counts as an access error, although the path exists.
    EXPECT_EQ(errorOf([&] { InputFile in(dir.path()); }), errPathFileAccess);
}

TEST(WindowsFiles, TemporaryFolderComesFromTemp) {
    test::TempDir dir;
    std::string old = environmentText("TEMP");
    std::string temp = dir.makeFolder("一時 \xF0\x9F\x98\x80");
    // The wide call is needed because a narrow one would pass the name through the ANSI code page,
    // which may not hold it.
    _wputenv_s(L"TEMP", fsPath(temp).c_str());
    EXPECT_EQ(defaultTempFolder(), temp + "\\");
    // The check above is an EXPECT, so this restore runs even when it fails. An empty old value
    // removes the variable again.
    _wputenv_s(L"TEMP", fsPath(old).c_str());
}

// A program folder named outside the ANSI code page still keeps its settings.
TEST(WindowsFiles, SettingsBesideAProgramInAUnicodeFolder) {
    test::TempDir dir;
    std::string program = dir.makeFolder("プログラム \xF0\x9F\x98\x80");
    std::string path = settingsPathToWrite(program);
    EXPECT_EQ(path, program + "\\Setting.ini");
    StoredSettings s;
    s.txtFileDisp = "D:\\出力";
    s.chkOverWrite = 1;
    ASSERT_TRUE(writeSettingsFile(path, s));
    // Asked only after the write, when the file exists beside the program.
    EXPECT_EQ(settingsPathToRead(program), path);
    StoredSettings back = readSettingsFile(path);
    EXPECT_EQ(back.txtFileDisp, "D:\\出力");
    EXPECT_EQ(back.chkOverWrite, 1);
    // The temporary directory holds just the program folder, so no settings file landed next to
    // it.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"プログラム \xF0\x9F\x98\x80"});
    test::makeReadOnly(path);
    // The read-only mark counts for the file alone; the folder around it still tests as writable.
    EXPECT_FALSE(isWritable(path));
    EXPECT_TRUE(isWritable(program));
}

TEST(WindowsFiles, PathRoutinesUseBackslashes) {
    EXPECT_EQ(nativePathStyle(), PathStyle::Windows);
    EXPECT_EQ(fstrRemoveFileSpec("C:\\Docs\\report.doc"), "C:\\Docs");
    // Trailing spaces are dropped before the backslash is added.
    EXPECT_EQ(fstrAddBackslash("C:\\Docs  "), "C:\\Docs\\");
    EXPECT_EQ(fstrStripPath("C:\\Docs\\report.doc"), "report.doc");
}

}  // namespace
}  // namespace howa
