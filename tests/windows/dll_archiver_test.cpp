/*
 * Exercises DllArchiver against the fake libraries, so version queries, archive checks and
 * commands cross a real DLL boundary. Each test first builds a FakeDlls, which clears the forced
 * answers, puts its set on PATH and names the log; the archiver comes after it and so finds the
 * fakes. Answers are steered through environment variables, and the outcome is judged by return
 * values, raised errors and the bytes the DLL logged.
 */
#include <gtest/gtest.h>

#include "archiver/dll_archiver.h"
#include "engine/cp932.h"
#include "engine/errors.h"
#include "support/error_of.h"
#include "fake_dlls.h"

namespace howa {
namespace {

using test::errorOf;

// The fake logs the raw bytes it receives, so expected lines need this conversion; the text must
// have a code page 932 form.
std::string sjis(const std::string& utf8) { return cp932::fromUtf8(utf8).value(); }

TEST(DllArchiver, AbsentOrEntrylessDllsRaiseTheirMissingError) {
    test::FakeDlls fake("partial");
    const struct {
        DllName name;
        int16_t version;  // 0: not callable
    } rows[] = {
        {kCab32, 100}, {kUnrar32, 100}, {kTar32, 0}, {kUnlha32, 0}, {kUnzip32, 0}, {kUngca32, 0},
    };
    for (const auto& r : rows) {
        DllArchiver dll(r.name);
        if (r.version) {
            EXPECT_EQ(dll.Version(), r.version) << r.name.file;
        } else {
            // All three calls must raise the error belonging to the DLL they were aimed at,
            // whether its file is absent or, like TAR32, lacks the entries.
            EXPECT_EQ(errorOf([&] { dll.Version(); }), r.name.missingError) << r.name.file;
            EXPECT_EQ(errorOf([&] { dll.Check("C:\\a.cab", 0); }), r.name.missingError) << r.name.file;
            char buf[16];
            EXPECT_EQ(errorOf([&] { dll.Command(0, "-x", buf, sizeof buf); }), r.name.missingError) << r.name.file;
            dll.UnlhaSetCursorMode(false);  // quietly nothing
        }
    }
    // Only the callable ones were reached.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"Cab\tGetVersion", "Unrar\tGetVersion"}));
}

TEST(DllArchiver, VersionAnswersAreReadAsSigned) {
    test::FakeDlls fake("full");
    const struct {
        const char* answer;
        // The fake returns a 16-bit WORD, so 65535 arrives as 0xFFFF and reads as -1 in an
        // int16_t, while 1050 fits unchanged.
        int16_t version;
    } rows[] = {{"120", 120}, {"0", 0}, {"1050", 1050}, {"65535", -1}};
    for (const auto& r : rows) {
        fake.set("VERSION", "UnZip", r.answer);
        DllArchiver dll(kUnzip32);
        EXPECT_EQ(dll.Version(), r.version) << r.answer;
    }
}

// The DLL gets the command line and the path in code page 932, byte for
// byte, with the buffer size asked for; the fake really packs and unpacks.
TEST(DllArchiver, CommandLinesCrossInCodePage932) {
    test::FakeDlls fake("full");
    std::string work = fake.dir.makeFolder("作業 フォルダ");
    std::string original = "報告,書 ①.doc";
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    std::string bytes("\x00\x81\x40 data\r\n", 10);
    fake.dir.write("作業 フォルダ\\" + original, bytes);
    std::string archive = fake.dir.file("圧縮.cab");
    std::string out = fake.dir.makeFolder("出力");

    DllArchiver cab(kCab32);
    std::string pack = "-a -o -i " + archive + " \"" + work + "\\\" \"" + original + "\" ";
    std::vector<char> buffer(1024);
    // The window handle is logged in decimal, so 0x1234 appears as 4660 in the expected lines
    // below.
    EXPECT_EQ(cab.Command(0x1234, pack, buffer.data(), 1024), 0);
    EXPECT_EQ(cab.Check(archive, 0), 1);
    EXPECT_EQ(cab.Check(fake.dir.file("作業 フォルダ\\" + original), 0), 0);
    std::string melt = "-x -o -i \"" + archive + "\" \"" + out + "\\\" *.*";
    std::vector<char> big(64000);
    EXPECT_EQ(cab.Command(0x1234, melt, big.data(), 64000), 0);
    EXPECT_EQ(test::readFile(out + "\\" + original), bytes);

    EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                                "Cab\tCommand\t4660\t1024\t" + sjis(pack),
                                "Cab\tCheckArchive\t0\t" + sjis(archive),
                                "Cab\tCheckArchive\t0\t" + sjis(fake.dir.file("作業 フォルダ\\" + original)),
                                "Cab\tCommand\t4660\t64000\t" + sjis(melt),
                            }));
    EXPECT_EQ(sjis("①"), "\x87\x40");  // a code page 932 extension, not plain Shift_JIS
}

TEST(DllArchiver, TextWithoutACodePage932FormNeverReachesTheDll) {
    test::FakeDlls fake("full");
    DllArchiver unlha(kUnlha32);
    char buf[1024];
    const std::string emoji = "C:\\x\\\xF0\x9F\x98\x80.lzh";
    EXPECT_EQ(errorOf([&] { unlha.Command(0, "u -a1 " + emoji + " C:\\x\\ a ", buf, sizeof buf); }),
              errUnsafeArchivePath);
    EXPECT_EQ(errorOf([&] { unlha.Check(emoji, 0); }), errUnsafeArchivePath);
    // This call carries no text and gets through, so the single logged line shows the DLL was
    // reachable and both refusals happened before it.
    unlha.UnlhaSetCursorMode(false);
    EXPECT_EQ(fake.calls(), std::vector<std::string>{"Unlha\tSetCursorMode\t0"});
}

TEST(DllArchiver, ForcedAnswersComeBackUnchanged) {
    test::FakeDlls fake("full");
    // 32778 exceeds the int16_t maximum of 32767 and would turn negative if narrowed. A forced
    // result also returns before the fake parses the command, so C:\a.gca need not exist.
    fake.set("RESULT", "UnGCA", "32778");
    fake.set("CHECK", "UnGCA", "2");
    DllArchiver gca(kUngca32);
    std::vector<char> big(64000);
    EXPECT_EQ(gca.Command(0, "e \"C:\\a.gca\" \"C:\\o\\\"", big.data(), 64000), 32778);
    EXPECT_EQ(gca.Check("C:\\a.gca", 0), 2);
}

}  // namespace
}  // namespace howa
