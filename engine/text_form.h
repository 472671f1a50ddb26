// The encodings a converted file comes back in after an editor or a paste:
// code page 932 as written, UTF-8 (IDSP as E3 80 80, with or without a
// byte-order mark), UTF-16LE or UTF-16BE with a byte-order mark. The header
// reader and the decoder read them all as code page 932 text, block by block;
// only SP, TAB and IDSP keep their meaning, every other character becomes one
// "?" (one digit 1, as any other character of a code page 932 file).
#pragma once

#include <cstddef>
#include <cstdint>

namespace howa {

enum class TextForm { Cp932, Utf8, Utf16Le, Utf16Be };

// The form of a file from its first bytes: a byte-order mark, or for UTF-8
// without one, E3 80 80 as the first character after the leading SPs and
// TABs. bomSize is set to the length of the mark.
TextForm detectTextForm(const uint8_t* head, size_t n, size_t& bomSize);

// Bytes of a final line break (LF, CR LF or CR, in the form's units) at the
// end of the content; 0 when there is none.
size_t finalLineBreak(TextForm form, const uint8_t* tail, size_t n);

// The longest prefix of in that ends on a character boundary of the form,
// with the bytes after it able to start the next block.
size_t textBoundary(TextForm form, const uint8_t* in, size_t n);

// Where a block may end so that the next one starts a record: right after an
// IDSP, looked for in the block's last 64 KiB; 0 when there is none. chained:
// the block carries on the state of the one before (code page 932 only).
size_t separatorCut(TextForm form, const uint8_t* in, size_t n, bool chained);

// Transcodes whole characters (in ends on a boundary) into code page 932
// text; out holds n + 16 bytes. Returns the bytes written. Never used for
// Cp932, whose bytes are the text.
size_t toCp932Text(TextForm form, const uint8_t* in, size_t n, uint8_t* out);

// The character-by-character reference that toCp932Text's faster path must
// agree with (for tests).
size_t toCp932TextScalar(TextForm form, const uint8_t* in, size_t n, uint8_t* out);

// Bytes of input that make the first textBytes bytes of code page 932 text,
// counted over in (which must hold them); also returns how much text they
// make in made (short of textBytes when in ends first).
size_t inputForText(TextForm form, const uint8_t* in, size_t n, uint64_t textBytes, uint64_t& made);

}  // namespace howa
