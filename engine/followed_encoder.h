// Encoding an archive into a converted file while its packer still writes
// it, so that packing and encoding overlap.
//
// The header states the archive's size with no leading zeros, so the body's
// offset is known only once packing ends. The body is written behind a header
// of a guessed length; when the packer's pace or the archive itself says
// otherwise, the body so far moves inside the output behind a header of the
// new length. At the end the header goes in place when the guess held;
// otherwise, and where the packer wrote again bytes already encoded, the rest
// of the body moves behind the right start. The result is byte for byte what
// encoding the finished archive gives.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archiver_port.h"
#include "file_io.h"
#include "user_surface.h"

namespace howa {

class FollowedEncoder {
public:
    // Encodes what follow publishes into outputPath; once the packing is
    // complete, the archive is read under archivePath. inputSize (the
    // packed file's size) helps guess the archive's size, and so do samples
    // of inputPath (the packed file) when named.
    FollowedEncoder(FollowedArchive& follow, std::string archivePath, std::string outputPath, OutputRules rules,
                    std::string marker, int64_t inputSize, std::string inputPath = {});
    ~FollowedEncoder();  // stops, and removes an output not committed
    FollowedEncoder(const FollowedEncoder&) = delete;
    FollowedEncoder& operator=(const FollowedEncoder&) = delete;

    // Starts following on a thread of its own.
    void start();
    // After the packing succeeded (the lengths finished): waits until the
    // converted file is complete, showing progress and asking the stop
    // question. False after a confirmed stop (the output is gone). Raises
    // what the encoding met (errTooLarge for too large an archive).
    bool complete(UserSurface& ui, bool showProgress);
    // Puts the output under its name.
    void commit();
    // Ends the thread now, the output dropped; raises nothing.
    void stop();
    // Raises what the encoding thread met, if anything.
    void rethrow();

    // How the last run ended, for tests: the header length was guessed
    // right at the end (nothing moved then), how often the body moved, and
    // how often the archive was encoded anew.
    struct Record {
        bool guessHeld = false;
        int copies = 0;
        int redone = 0;
    };
    Record record() const { return record_; }
    // The archive's length the encoding last took in while the packer wrote
    // (for tests that must not end the packing before it is seen).
    uint64_t lengthTaken() const { return taken_.load(); }

private:
    void run();
    bool follow();  // true once the packing is complete
    void finishFromArchive();
    // The archive's size as the packer's pace tells: what is there, and the
    // input still to come at the rate of the last stretch, so that a file
    // whose second half packs otherwise than its first is seen soon after
    // the change; where the samples of the input say the rest packs
    // otherwise than that stretch, the rate is taken as they say. The
    // length alone when the packer tells no share.
    uint64_t estimate(uint64_t length);
    // Reads the samples of the input (none when it cannot be read).
    void sampleInput();
    // How the input from..to is likely to pack at the given rate of a
    // stretch whose samples said seen: bytes out.
    double packedLength(uint64_t from, uint64_t to, double rate, double seen) const;
    double sampledShare(uint64_t from, uint64_t to) const;
    void openOutput(int bits);
    void encodeRange(InputFile& in, uint64_t from, uint64_t to, bool keepPrefix);
    std::string header(uint32_t size) const;

    FollowedArchive& follow_;
    const std::string archivePath_, outputPath_;
    const OutputRules rules_;
    const std::string marker_;
    const int64_t inputSize_;
    const std::string inputPath_;
    // Order-0 entropy over 8 bits of samples spread evenly over the input,
    // one for each of as many stretches (1 for random bytes).
    std::vector<double> samples_;
    std::string extension_;  // the extension field of the archive's name

    std::unique_ptr<AtomicOutput> out_;
    uint64_t bodyAt_ = 0;       // where the body starts in out_
    int bits_ = 0;              // size digits the header of out_ was written for
    uint64_t done_ = 0;         // archive bytes encoded into out_
    std::vector<uint8_t> prefix_;  // the first archive bytes as they were encoded
    bool lost_ = false;         // the published bytes could not be read as given
    uint64_t heldAt_ = 0;       // the archive's length when the guess said too large; 0 encoding
    struct Pace {
        uint64_t length = 0, consumed = 0;  // archive bytes out for input bytes packed
    };
    Pace paceFrom_, paceAt_;
    std::vector<uint8_t> block_;
    std::vector<char> text_;

    std::atomic<uint64_t> progress_{0};
    std::atomic<uint64_t> total_{0};
    std::atomic<uint64_t> taken_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::exception_ptr error_;
    Record record_;
    std::thread thread_;
};

}  // namespace howa
