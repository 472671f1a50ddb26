/*
 * Runs the error reporter against a scripted surface and reads back the messages and follow-up
 * numbers it recorded. Error numbers fall into three groups: those with a fixed text, the silent
 * one, and the rest, which show their number with the caller's description. Each row gets a fresh
 * surface, so its counts start at zero.
 */
#include <gtest/gtest.h>

#include "app/core/show_err_msg.h"
#include "engine/errors.h"
#include "support/scripted_surface.h"

namespace howa {
namespace {

TEST(ErrorReporter, MessagesByNumber) {
    const struct {
        // Hex values above 0x7FFFFFFF don't fit int32_t, and brace initialisation rejects the
        // narrowing, hence the casts below.
        int32_t number;
        const char* text;
    } rows[] = {
        {53, "ファイル名を確認してください。"},
        {61, "ディスクの空き容量を確認してください。"},
        {71, "ディスかが入っているか確認してください。"},
        {75, "ファイルが正しいか、ディレクトリが存在するか、\r\n読取専用ファイルに上書きしようとしていないか、\r\n"
             "ディスクが壊れていないか確認してください。"},
        {76, "指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。"},
        {static_cast<int32_t>(0x800403E8), "圧縮形式が選択されていません。"},
        {static_cast<int32_t>(0x800403E9), "圧縮中にエラーが発生しました。"},
        {static_cast<int32_t>(0x800403EA), "解凍中にエラーが発生しました。"},
        {static_cast<int32_t>(0x800403EE), "CAB32.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403EF), "UNLHA32.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403F0), "TAR32.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403F1), "UnZIP32.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403F2), "UnRAR32.dll又はUnRAR.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403F3), "UnGCA.dllが無いため書庫を操作できません。"},
        {static_cast<int32_t>(0x800403F4),
         "解凍先に指定されたパス名が不正です。コンピュータ、ディレクトリが存在するか確認してください。"},
    };
    for (const auto& r : rows) {
        test::ScriptedSurface ui;
        // A fixed text replaces the caller's description, so the exact match below fails if
        // "ignored" leaks into it.
        ShowErrMsg(ui, r.number, "ignored");
        ASSERT_EQ(ui.messages.size(), 1u) << r.number;
        EXPECT_EQ(ui.messages[0].text, r.text) << r.number;
        EXPECT_EQ(ui.messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ui.messages[0].buttons, MsgButtons::Ok);
        // The follow-up gets the same number, exactly once.
        EXPECT_EQ(ui.followUps, std::vector<int32_t>{r.number});
    }
}

TEST(ErrorReporter, SilentShowsNothing) {
    test::ScriptedSurface ui;
    ShowErrMsg(ui, errSilent, "x");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.followUps.empty());
}

TEST(ErrorReporter, UnexpectedErrorShowsNumberAndText) {
    const struct {
        int32_t number;
        const char* text;
        // The number is printed as signed decimal: 0x800403F5 is -2147483648 + 263157 =
        // -2147220491. 0x800403EB lies between numbers with fixed texts but has none itself, so a
        // range check would break its row.
        const char* numberLine;
    } rows[] = {
        {5, "無効な呼び出し", "エラー番号・・・5"},
        {static_cast<int32_t>(0x800403F5), "", "エラー番号・・・-2147220491"},
        {static_cast<int32_t>(0x800403EB), "unused", "エラー番号・・・-2147220501"},
    };
    for (const auto& r : rows) {
        test::ScriptedSurface ui;
        ShowErrMsg(ui, r.number, r.text, "me@example.org");
        ASSERT_EQ(ui.messages.size(), 1u);
        // The description label stays even when the description is empty, as in the second row.
        EXPECT_EQ(ui.messages[0].text, std::string("予期せぬエラーが発生しました。\r\n") + r.numberLine +
                                           "\r\nエラーの説明・・・" + r.text +
                                           "\r\n\r\nエラーが起きた状況とエラー番号を書いて作者宛にメールを下さると幸いです。"
                                           "\r\nメール宛先：me@example.org");
    }
}

}  // namespace
}  // namespace howa
