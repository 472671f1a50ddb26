#include "followed_encoder.h"

#include <algorithm>
#include <chrono>

#include "bits.h"
#include "blank_codec.h"
#include "byte_entropy.h"
#include "blank_format.h"
#include "encoder.h"
#include "errors.h"
#include "head.h"
#include "paths.h"
#include "progress.h"
#include "question_hold.h"

namespace howa {
namespace {

constexpr size_t kBlock = 64 * 1024;
// Bytes a packer may write again at the end (its header); a rewrite beyond
// them means encoding the archive anew.
constexpr size_t kPrefixKept = 64 * 1024;
// The guess waits for this much of the archive, so that the packer's pace
// tells something of the archive's size.
constexpr uint64_t kGuessFrom = 1 << 20;

// Digits of the size field for an archive of n bytes, at most those of the
// largest size a header holds.
int bitsOf(uint64_t n) {
    n = std::min<uint64_t>(n, static_cast<uint64_t>(kMaxStoredSize));
    int bits = 1;
    while ((n >> bits) != 0) ++bits;
    return bits;
}

// The input's samples: enough to see a stretch that packs otherwise, read
// in well under a millisecond.
constexpr size_t kSamples = 32;
constexpr size_t kSampleBytes = 16 * 1024;

// Order-0 entropy in bits per byte, over 8.
double entropyShare(const uint8_t* p, size_t n) { return byteEntropyBits(p, n) / 8; }

// f(share, bytes) for the bytes of from..to in each sample's stretch of the input.
template <class F>
void eachStretch(const std::vector<double>& samples, int64_t inputSize, uint64_t from, uint64_t to, F f) {
    const double width = static_cast<double>(inputSize) / static_cast<double>(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const double lo = std::max(static_cast<double>(from), static_cast<double>(i) * width);
        const double hi = std::min(static_cast<double>(to), static_cast<double>(i + 1) * width);
        if (hi > lo) f(samples[i], hi - lo);
    }
}

std::string encoded(const uint8_t* data, size_t n) {
    std::string text(blankEncodeBound(n), '\0');
    text.resize(blankEncode(data, n, text.data()));
    return text;
}

}  // namespace

FollowedEncoder::FollowedEncoder(FollowedArchive& follow, std::string archivePath, std::string outputPath,
                                 OutputRules rules, std::string marker, int64_t inputSize, std::string inputPath)
    : follow_(follow),
      archivePath_(std::move(archivePath)),
      outputPath_(std::move(outputPath)),
      rules_(rules),
      marker_(std::move(marker)),
      inputSize_(inputSize),
      inputPath_(std::move(inputPath)),
      extension_(extensionField(fstrFindExtension(archivePath_))),
      block_(kBlock),
      text_(blankEncodeBound(kBlock)) {}

FollowedEncoder::~FollowedEncoder() { stop(); }

void FollowedEncoder::start() {
    thread_ = std::thread([this] { run(); });
}

void FollowedEncoder::stop() {
    stopping_ = true;
    follow_.lengths.abandon();  // wakes the thread; nothing once the packing ended
    if (thread_.joinable()) thread_.join();
    out_.reset();
}

void FollowedEncoder::rethrow() {
    std::lock_guard lock(mutex_);
    if (error_) std::rethrow_exception(error_);
}

std::string FollowedEncoder::header(uint32_t size) const {
    std::string h = marker_;
    h += numToBlankRun(static_cast<int32_t>(size));
    h += kIdsp;
    h += extension_;
    h += kIdsp;
    h += kIdsp;
    return h;
}

void FollowedEncoder::run() {
    try {
        sampleInput();
        if (follow() && !stopping_) finishFromArchive();
    } catch (...) {
        std::lock_guard lock(mutex_);
        error_ = std::current_exception();
    }
    if (error_) follow_.lengths.readerGaveUp();  // the packer may stop early
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    ended_.notify_all();
}

void FollowedEncoder::openOutput(int bits) {
    // Of the length a size of that many digits gives; the digits go in at the end.
    const std::string start = header(uint32_t{1} << (bits - 1));
    if (out_) {
        out_->shift(bodyAt_, static_cast<int64_t>(start.size()) - static_cast<int64_t>(bodyAt_));
        ++record_.copies;
    } else {
        out_ = std::make_unique<AtomicOutput>(outputPath_, rules_);
        out_->write(start.data(), start.size());
    }
    bodyAt_ = start.size();
    bits_ = bits;
}

void FollowedEncoder::sampleInput() {
    if (inputPath_.empty() || inputSize_ < static_cast<int64_t>(4 * kSamples * kSampleBytes)) return;
    try {
        InputFile in(inputPath_);
        std::vector<uint8_t> sample(kSampleBytes);
        std::vector<double> shares;
        for (size_t i = 0; i < kSamples; ++i) {
            // From the middle of each stretch.
            const auto at = static_cast<int64_t>((2 * i + 1) * static_cast<uint64_t>(inputSize_) / (2 * kSamples)) -
                            static_cast<int64_t>(kSampleBytes / 2);
            const size_t n = in.readAt(sample.data(), sample.size(), at);
            if (n != sample.size()) return;  // changed meanwhile: the pace alone
            shares.push_back(entropyShare(sample.data(), n));
        }
        samples_ = std::move(shares);
    } catch (const HowaError&) {
    }
}

double FollowedEncoder::sampledShare(uint64_t from, uint64_t to) const {
    double sum = 0, weight = 0;
    eachStretch(samples_, inputSize_, from, to, [&](double share, double bytes) {
        sum += share * bytes;
        weight += bytes;
    });
    return weight > 0 ? sum / weight : 0;
}

double FollowedEncoder::packedLength(uint64_t from, uint64_t to, double rate, double seen) const {
    if (samples_.empty() || seen <= 0 || seen >= 1 || rate >= 1) return rate * static_cast<double>(to - from);
    // A stretch as disordered as the one seen packs at its rate, random
    // bytes not at all, and those between in proportion; a more orderly
    // stretch packs better in proportion.
    double out = 0;
    eachStretch(samples_, inputSize_, from, to, [&](double share, double bytes) {
        out += bytes * (share >= seen ? rate + (1 - rate) * (share - seen) / (1 - seen) : rate * share / seen);
    });
    return out;
}

uint64_t FollowedEncoder::estimate(uint64_t length) {
    const int share = follow_.inputShare();
    if (share < 0 || inputSize_ <= 0) return length;  // the packer tells no pace
    const auto input = static_cast<uint64_t>(inputSize_);
    const uint64_t consumed = input * static_cast<uint64_t>(share) / 1000;
    const Pace now{length, consumed};
    const uint64_t stretch = std::max<uint64_t>(1 << 20, input / 32);
    if (consumed >= paceAt_.consumed + stretch) {
        paceFrom_ = paceAt_;
        paceAt_ = now;
    }
    if (consumed <= paceFrom_.consumed || length < paceFrom_.length) return length;
    const double rate =
        static_cast<double>(length - paceFrom_.length) / static_cast<double>(consumed - paceFrom_.consumed);
    const double seen = samples_.empty() ? 0 : sampledShare(paceFrom_.consumed, consumed);
    return std::max(length, length + static_cast<uint64_t>(packedLength(consumed, input, rate, seen)));
}

void FollowedEncoder::encodeRange(InputFile& in, uint64_t from, uint64_t to, bool keepPrefix) {
    while (from < to && !stopping_) {
        waitWhileQuestionOpen();
        const auto want = static_cast<size_t>(std::min<uint64_t>(kBlock, to - from));
        const size_t n = in.readAt(block_.data(), want, static_cast<int64_t>(from));
        if (n != want) {
            lost_ = true;  // cut back meanwhile: the packer writes it again
            return;
        }
        if (keepPrefix && prefix_.size() < kPrefixKept) {
            const size_t keep = std::min(n, kPrefixKept - prefix_.size());
            prefix_.insert(prefix_.end(), block_.begin(), block_.begin() + static_cast<long>(keep));
        }
        out_->write(text_.data(), blankEncode(block_.data(), n, text_.data()));
        from += n;
        done_ = from;
        progress_ = from;
    }
}

bool FollowedEncoder::follow() {
    std::unique_ptr<InputFile> in;
    for (;;) {
        // Waiting for the guess needs some of the archive, the encoding any new byte.
        const uint64_t wanted = heldAt_ ? heldAt_ : out_ ? done_ : kGuessFrom - 1;
        const GrowingFile::Extent extent = follow_.lengths.waitBeyond(lost_ ? UINT64_MAX - 1 : wanted);
        if (stopping_) return false;
        if (extent.end != GrowingFile::End::Open) return extent.end == GrowingFile::End::Complete;
        if (lost_) continue;
        if (!in) {
            const std::string path = follow_.writtenPath();
            try {
                if (!path.empty()) in = std::make_unique<InputFile>(path);
            } catch (const HowaError&) {
            }
            if (!in) {
                lost_ = true;  // gone under its name already: read once complete
                continue;
            }
        }
        const uint64_t length = extent.length;
        const uint64_t guess = estimate(length);
        taken_ = length;
        if (guess > static_cast<uint64_t>(kMaxStoredSize)) {
            // Likely too large for a header: encoding on would write GiBs of
            // text for nothing. Only the lengths are followed meanwhile; the
            // finished archive's size decides, and one that fits is encoded
            // on from here.
            heldAt_ = length;
            continue;
        }
        heldAt_ = 0;
        if (!out_) {
            openOutput(bitsOf(guess));
        } else if (bitsOf(length) > bits_) {
            openOutput(bitsOf(length));  // the archive outgrew the guess
        } else if (bitsOf(guess) != bits_) {
            // The pace changed: move now, while the body is short. Only when
            // clearly past the bound, so that one archive does not move twice.
            const uint64_t top = uint64_t{1} << bits_, bottom = top / 2;
            if (guess >= top + top / 16 || guess < bottom - bottom / 16) openOutput(bitsOf(guess));
        }
        encodeRange(*in, done_, length, true);
        total_ = length;
    }
}

void FollowedEncoder::finishFromArchive() {
    InputFile in(archivePath_);
    const auto size = static_cast<uint64_t>(in.size());
    if (in.size() > kMaxStoredSize)
        raise(errTooLarge, archivePath_ + ": 1,073,741,824バイト以上のファイルは変換できません。");
    total_ = size;
    const std::string start = header(static_cast<uint32_t>(size));
    const uint64_t rewritten = std::min(follow_.rewrittenBelow(), done_);
    if (lost_ || !out_ || done_ > size || follow_.rewrittenBelow() > prefix_.size()) {
        // Nothing usable was written (or everything was written again):
        // the archive as it is now, front to back.
        if (out_) ++record_.redone;
        lost_ = false;
        out_ = std::make_unique<AtomicOutput>(outputPath_, rules_);
        out_->write(start.data(), start.size());
        done_ = 0;
        encodeRange(in, 0, size, false);
        if (lost_) raise(errPathFileAccess, archivePath_ + ": 変換中にファイルが変更されました。");
        return;
    }
    encodeRange(in, done_, size, false);
    if (lost_) raise(errPathFileAccess, archivePath_ + ": 変換中にファイルが変更されました。");
    if (stopping_) return;
    // The bytes written again, as they were encoded and as they are now.
    const size_t oldLength = encoded(prefix_.data(), static_cast<size_t>(rewritten)).size();
    std::vector<uint8_t> now(static_cast<size_t>(rewritten));
    if (in.readAt(now.data(), now.size(), 0) != now.size())
        raise(errPathFileAccess, archivePath_ + ": 変換中にファイルが変更されました。");
    const std::string nowText = encoded(now.data(), now.size());
    const uint64_t from = bodyAt_ + oldLength;
    const auto delta = static_cast<int64_t>(start.size() + nowText.size()) - static_cast<int64_t>(from);
    if (delta == 0) {
        record_.guessHeld = true;
    } else {
        out_->shift(from, delta);  // the rest of the body moves behind the right start
        ++record_.copies;
    }
    out_->writeAt(0, start.data(), start.size());
    out_->writeAt(start.size(), nowText.data(), nowText.size());
}

bool FollowedEncoder::complete(UserSurface& ui, bool showProgress) {
    ProgressTracker progress(ui, showProgress);
    for (;;) {
        // A stop asked for meanwhile is seen before the end, as between
        // two blocks of a sequential encoding.
        if (confirmStop(ui)) {
            stop();
            return false;
        }
        const uint64_t total = total_.load();
        if (total > 0) progress.update(static_cast<int64_t>(std::min(progress_.load(), total) * 100 / total));
        ui.pumpEvents();
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, std::chrono::milliseconds(5), [&] { return finished_; })) break;
    }
    thread_.join();
    if (error_) out_.reset();  // nothing of a failed encoding stays
    rethrow();
    return true;
}

void FollowedEncoder::commit() {
    out_->commit();
    out_.reset();
}

}  // namespace howa
