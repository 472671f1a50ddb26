/*
 * Checks which name an output gets. Conversion replaces the input's extension with _E.txt;
 * restoration drops that ending and puts the stored extension back. outputNameFor is given the
 * path style and the extension, so its tables need no files, while the last two tests use real
 * ones for fudtGetOutputName and fblnOutputExists.
 */
#include <gtest/gtest.h>


#include "engine/naming.h"
#include "blank_text.h"
#include "support/temp_dir.h"

namespace howa {
namespace {

// The word "same" keeps the input's folder; other text is taken as a folder. Just the last
// extension goes, so archive.tar.gz becomes archive.tar_E.txt, and just a final capital _E is
// dropped: my_Edit_E loses one, report_e none.
TEST(OutputNaming, WindowsTable) {
    const struct {
        const char* input;
        const char* destination;
        bool conversion;
        const char* extension;
        const char* output;
    } rows[] = {
        {"C:\\Docs\\report.doc", "same", true, "", "C:\\Docs\\report_E.txt"},
        {"C:\\Docs\\report.doc", "D:\\Out", true, "", "D:\\Out\\report_E.txt"},
        {"C:\\Docs\\report.doc", "D:\\Out\\   ", true, "", "D:\\Out\\report_E.txt"},
        {"C:\\report.doc", "same", true, "", "C:\\report_E.txt"},
        {"C:\\Docs\\archive.tar.gz", "same", true, "", "C:\\Docs\\archive.tar_E.txt"},
        {"C:\\Docs\\README", "same", true, "", "C:\\Docs\\README_E.txt"},
        {"C:\\Docs\\report_E.txt", "same", false, "doc", "C:\\Docs\\report.doc"},
        {"C:\\Docs\\my_Edit_E.txt", "same", false, "xls", "C:\\Docs\\my_Edit.xls"},
        {"C:\\Docs\\letter.txt", "same", false, "doc", "C:\\Docs\\letter.doc"},
        {"C:\\Docs\\report_e.txt", "same", false, "doc", "C:\\Docs\\report_e.doc"},
        {"C:\\Docs\\README_E.txt", "same", false, "", "C:\\Docs\\README"},
        {"C:\\Docs\\data_E.txt", "same", false, "lzh", "C:\\Docs\\data.lzh"},
        {"C:\\Docs\\report.doc", "Same", true, "", "Same\\report_E.txt"},  // only the exact word
    };
    for (const auto& r : rows) {
        OutputName name = outputNameFor(r.input, r.destination, r.conversion, r.extension, PathStyle::Windows);
        EXPECT_EQ(name.path(), r.output) << r.input << " -> " << r.destination;
        // The folder carries its closing backslash even when the destination was given without
        // one, as in D:\Out.
        EXPECT_EQ(name.strFolder.back(), '\\');
    }
}

// .env and .env.local both convert to .env_E.txt. Only the stored extension, empty or "local",
// tells them apart on the way back.
TEST(OutputNaming, PosixHiddenNamesKeepTheirLeadingDot) {
    const struct {
        const char* input;
        bool conversion;
        const char* extension;
        const char* output;
    } rows[] = {
        {"/proj/.env", true, "", "/proj/.env_E.txt"},
        {"/proj/.env_E.txt", false, "", "/proj/.env"},
        {"/proj/.env.local", true, "", "/proj/.env_E.txt"},
        {"/proj/.env_E.txt", false, "local", "/proj/.env.local"},
    };
    for (const auto& r : rows) {
        OutputName name = outputNameFor(r.input, "same", r.conversion, r.extension, PathStyle::Posix);
        EXPECT_EQ(name.path(), r.output) << r.input;
    }
    // The Windows shell takes the whole of such a name as its extension.
    EXPECT_EQ(outputNameFor("C:\\proj\\.env", "same", true, "", PathStyle::Windows).path(), "C:\\proj\\_E.txt");
}

TEST(OutputNaming, RestorationReadsTheStoredExtension) {
    test::TempDir dir;
    std::string converted = dir.write("notes_E.txt", test::kAbcTxt);
    // No extension is passed here: "txt" has to come from the header in the file's bytes.
    OutputName name = fudtGetOutputName(converted, "same", false);
    EXPECT_EQ(name.strFolder, dir.folder());
    EXPECT_EQ(name.strFileName, "notes.txt");
}

TEST(OutputNaming, OutputExistsOnlyForFiles) {
    test::TempDir dir;
    std::string input = dir.write("report.doc", "x");
    // The input is there but report_E.txt is not yet, so the input itself must not count as the
    // output.
    EXPECT_FALSE(fblnOutputExists(input, "same"));
    std::string out = dir.write("report_E.txt", "old");
    test::makeReadOnly(out);
    EXPECT_TRUE(fblnOutputExists(input, "same"));  // read-only counts
    dir.makeFolder("sub");
    const std::string inner = std::string("sub") + test::TempDir::kSep;
    dir.makeFolder(inner + "report_E.txt");
    EXPECT_FALSE(fblnOutputExists(input, dir.file("sub")));  // a folder of that name does not
}

}  // namespace
}  // namespace howa
