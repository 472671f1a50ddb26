/*
 * Shows message boxes and turns the pressed button into an answer, or takes the answer from a
 * script without opening a window. show() records and logs the box, lets ask() get the answer,
 * then marks the box as finished. A log path found in the environment at construction switches on
 * both the log and the scripted answers.
 */
#include "message_service.h"

#include <cstdio>

#include "wide_text.h"

namespace howa::win32 {
namespace {

std::wstring environment(const wchar_t* name) {
    // The first call only measures, and its count includes the closing NUL; the second call's
    // count does not, so resize() trims it. An unset variable gives an empty string.
    const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring value(n, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), n));
    return value;
}

std::deque<MsgAnswer> parseAnswers(const std::wstring& list) {
    std::deque<MsgAnswer> answers;
    size_t start = 0;
    // For "no,cancel" start goes 0, 3, 10 and the loop ends past size 9. Unknown words add
    // nothing, nor does the single empty word of an empty list.
    while (start <= list.size()) {
        size_t end = list.find(L',', start);
        if (end == std::wstring::npos) end = list.size();
        const std::wstring word = list.substr(start, end - start);
        if (word == L"yes") answers.push_back(MsgAnswer::Yes);
        else if (word == L"no") answers.push_back(MsgAnswer::No);
        else if (word == L"ok") answers.push_back(MsgAnswer::Ok);
        else if (word == L"cancel") answers.push_back(MsgAnswer::Cancel);
        start = end + 1;
    }
    return answers;
}

// One line per box in the log; the box's own line breaks as "\n".
void appendToLog(const std::wstring& path, const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            line += "\\n";
            ++i;
        } else {
            line += text[i];
        }
    }
    line += "\n";
    // Binary mode keeps the line end a bare "\n". When the file cannot be opened the line is
    // dropped and the box still appears.
    if (FILE* f = _wfopen(path.c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

}  // namespace

MessageService::MessageService() {
    logPath_ = environment(L"HOWA_MESSAGE_LOG");
    if (!logPath_.empty()) script(parseAnswers(environment(L"HOWA_MESSAGE_ANSWERS")));
}

MsgAnswer MessageService::show(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    record(text, buttons, icon);
    // Logged before ask(), because MessageBoxW blocks until the user answers: the text can be read
    // while the box is still open.
    if (!logPath_.empty()) appendToLog(logPath_, text);
    const MsgAnswer answer = ask(owner, text, buttons, icon);
    recorded();
    return answer;
}

MsgAnswer MessageService::ask(HWND owner, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    if (scripted()) return scriptedAnswer(buttons);
    UINT type = icon == MsgIcon::Exclamation ? MB_ICONEXCLAMATION : icon == MsgIcon::Information ? MB_ICONINFORMATION : 0;
    type |= buttons == MsgButtons::YesNo ? MB_YESNO : buttons == MsgButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    // A box without an owner (the second copy's) goes above every window.
    if (!owner) type |= MB_TOPMOST | MB_SETFOREGROUND;
    switch (MessageBoxW(owner, wide(text).c_str(), kAppTitle, type)) {
    case IDYES: return MsgAnswer::Yes;
    case IDNO: return MsgAnswer::No;
    case IDCANCEL: return MsgAnswer::Cancel;
    default: return MsgAnswer::Ok;
    }
}

}  // namespace howa::win32
