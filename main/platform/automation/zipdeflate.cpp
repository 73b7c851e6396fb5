// The .xlsx writer zips through the system's minizip, which asks zlib for its
// default deflate level and deflates each entry on the closing thread. On a
// sheet of a million rows that is over a second of a single core even at the
// fastest level. The writer takes no level and no threads, so the program
// stands in for zlib's entries that start, feed and end a deflate stream: a
// raw stream (the kind zip entries hold) asked for at the default level gets
// the fastest one, and its input is cut into blocks that a few threads
// deflate side by side, each block with its own zlib stream primed with the
// last window of the block before. A block other than the last ends on a
// byte boundary (a sync flush) and without the final-block bit, so the blocks
// laid end to end are one deflate stream that inflates to the same bytes. An
// entry that fits in one block is one plain stream, as zlib alone would make
// it. Every other stream reaches zlib unchanged. The definitions count only
// because the automation library's link option puts them among the program's
// exported symbols, where the shared libraries find them first.
#include "platform/automation/zipdeflate.h"

#include <dlfcn.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "platform/text/threadparts.h"

namespace {

using DeflateInit2 = int (*)(z_streamp, int, int, int, int, int, const char*, int);
using Deflate = int (*)(z_streamp, int);
using DeflateEnd = int (*)(z_streamp);

// zlib's own entries, behind the program's.
struct Zlib {
    DeflateInit2 Init = reinterpret_cast<DeflateInit2>(::dlsym(RTLD_NEXT, "deflateInit2_"));
    Deflate Run = reinterpret_cast<Deflate>(::dlsym(RTLD_NEXT, "deflate"));
    DeflateEnd End = reinterpret_cast<DeflateEnd>(::dlsym(RTLD_NEXT, "deflateEnd"));
    bool Found() const { return Init && Run && End; }
};

const Zlib& RealZlib()
{
    static const Zlib real;
    return real;
}

// The threads that deflate one stream's blocks, at most one fewer than the
// processors the program may use. Closing the file of a 10^6-line export took 1.2-1.4 s with two, 0.9-1.0
// s with four and 0.82 s with six: by then the caller's own reading of the
// sheet file and its checksum are the slower side.
constexpr std::size_t kMaxWorkers = 6;
// Blocks handed over and not yet given out, per thread: enough that no
// thread waits for the caller, and the memory stays a few megabytes a thread.
constexpr std::size_t kBlocksPerWorker = 2;
// What the next block is primed with: deflate's whole window.
constexpr std::size_t kWindow = std::size_t(1) << MAX_WBITS;

// One block: its input, the input before it that it may refer to, and what
// it deflates to.
struct Block {
    std::vector<unsigned char> Input;
    std::vector<unsigned char> Dictionary;
    std::vector<unsigned char> Output;
    std::size_t GivenOut = 0;  // bytes of Output already in the caller's buffer
    bool Last = false;
    bool Done = false;  // under the stream's lock once threads run
    int Result = Z_OK;
};

// Deflates a block with a zlib stream of the block stream's parameters.
int DeflateBlock(z_stream& zs, Block& block)
{
    try {
        if (deflateReset(&zs) != Z_OK) return Z_STREAM_ERROR;
        if (!block.Dictionary.empty() &&
            deflateSetDictionary(&zs, block.Dictionary.data(), uInt(block.Dictionary.size())) != Z_OK)
            return Z_STREAM_ERROR;
        // A sync flush adds an empty stored block to the bound.
        block.Output.resize(deflateBound(&zs, uLong(block.Input.size())) + 16);
        zs.next_in = block.Input.data();
        zs.avail_in = uInt(block.Input.size());
        const int flush = block.Last ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            zs.next_out = block.Output.data() + zs.total_out;
            zs.avail_out = uInt(block.Output.size() - zs.total_out);
            const int result = RealZlib().Run(&zs, flush);
            if (result == Z_STREAM_END || (result == Z_OK && !block.Last && zs.avail_out != 0)) break;
            if (result != Z_OK || zs.avail_out != 0) return result == Z_OK ? Z_STREAM_ERROR : result;
            block.Output.resize(block.Output.size() * 2);
        }
        block.Output.resize(zs.total_out);
        return Z_OK;
    } catch (const std::bad_alloc&) {
        return Z_MEM_ERROR;
    }
}

int InitBlockStream(z_stream& zs, int windowBits, int memLevel, int strategy)
{
    return RealZlib().Init(&zs, Z_BEST_SPEED, Z_DEFLATED, windowBits, memLevel, strategy, ZLIB_VERSION,
                           int(sizeof(z_stream)));
}

// A raw stream at the fastest level, deflated in blocks. The caller's
// z_stream points at it instead of at zlib's state; only the program's
// entries look inside.
class BlockStream {
public:
    BlockStream(z_streamp owner, int windowBits, int memLevel, int strategy)
        : owner_(owner), windowBits_(windowBits), memLevel_(memLevel), strategy_(strategy),
          window_(std::min(kWindow, std::size_t(1) << -windowBits))
    {}
    BlockStream(const BlockStream&) = delete;
    BlockStream& operator=(const BlockStream&) = delete;
    ~BlockStream()
    {
        StopWorkers();
        if (ownStreamReady_) RealZlib().End(&own_);
    }

    // zlib's checks of the parameters, made on the stream that deflates
    // blocks on the caller's thread.
    int Start()
    {
        const int result = InitBlockStream(own_, windowBits_, memLevel_, strategy_);
        ownStreamReady_ = result == Z_OK;
        return result;
    }
    z_streamp Owner() const { return owner_; }
    int Run(z_streamp strm, int flush);
    // As zlib: a stream given input and ended before it finished is in error.
    int EndStatus() const { return started_ && !finishing_ ? Z_DATA_ERROR : Z_OK; }

private:
    int Fail(z_streamp strm, int error, const char* message)
    {
        strm->msg = const_cast<char*>(message);
        return error;
    }
    // The caller's buffer is full: called again with the same flush, the
    // call goes on, as zlib's does.
    int Filled(z_streamp strm)
    {
        if (error_ != Z_OK) return Fail(strm, error_, "stream error");
        lastFlush_ = -1;
        return Z_OK;
    }
    bool TakeInput(z_streamp strm);
    bool HandOver(bool last);
    void GiveOut(z_streamp strm, bool wait);
    std::unique_ptr<Block> NewBlock();
    void StartWorkers();
    void StopWorkers();
    void Work();

    z_streamp owner_;
    int windowBits_;
    int memLevel_;
    int strategy_;
    std::size_t window_;
    z_stream own_{};
    bool ownStreamReady_ = false;

    std::unique_ptr<Block> filling_;
    std::deque<std::unique_ptr<Block>> handedOver_;  // in the stream's order
    std::vector<std::unique_ptr<Block>> spare_;
    std::vector<unsigned char> tail_;  // the end of the input handed over
    bool started_ = false;
    bool finishing_ = false;
    int lastFlush_ = Z_NO_FLUSH;
    int error_ = Z_OK;

    std::vector<std::thread> workers_;
    bool inline_ = false;  // no thread could start: blocks deflate on the caller's
    std::mutex lock_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Block*> queued_;
    bool stopping_ = false;
};

// zlib's order of its flush modes, for telling a repeated flush.
int FlushRank(int flush) { return flush * 2 - (flush > Z_FINISH ? 9 : 0); }

std::unique_ptr<Block> BlockStream::NewBlock()
{
    std::unique_ptr<Block> block;
    if (!spare_.empty()) {
        // A block given out, its buffers kept.
        block = std::move(spare_.back());
        spare_.pop_back();
        block->Input.clear();
        block->Dictionary.clear();
        block->Output.clear();
        block->GivenOut = 0;
        block->Last = false;
        block->Done = false;
        block->Result = Z_OK;
    } else {
        block = std::make_unique<Block>();
        block->Input.reserve(tovali::automation::kZipDeflateBlock);
    }
    return block;
}

// Copies the caller's input into blocks, handing each full one over. False
// when no block can be handed over until the oldest is given out.
bool BlockStream::TakeInput(z_streamp strm)
{
    while (strm->avail_in > 0) {
        if (!filling_) filling_ = NewBlock();
        const std::size_t room = tovali::automation::kZipDeflateBlock - filling_->Input.size();
        if (room == 0) {
            if (!HandOver(false)) return false;
            continue;
        }
        const std::size_t n = std::min<std::size_t>(room, strm->avail_in);
        filling_->Input.insert(filling_->Input.end(), strm->next_in, strm->next_in + n);
        strm->next_in += n;
        strm->avail_in -= uInt(n);
        strm->total_in += uLong(n);
    }
    return true;
}

// Hands the block being filled over to the threads, or deflates it here.
// False when too many blocks wait to be given out.
bool BlockStream::HandOver(bool last)
{
    const std::size_t limit = std::max<std::size_t>(1, workers_.size()) * kBlocksPerWorker;
    if (handedOver_.size() >= limit) return false;
    if (!filling_) filling_ = NewBlock();
    Block& block = *filling_;
    block.Last = last;
    block.Dictionary.assign(tail_.begin(), tail_.end());
    // The next block may refer to the window of input before it, which a
    // short block (one cut by a flush) takes partly from the blocks before.
    tail_.insert(tail_.end(), block.Input.end() - std::ptrdiff_t(std::min(window_, block.Input.size())),
                 block.Input.end());
    if (tail_.size() > window_) tail_.erase(tail_.begin(), tail_.end() - std::ptrdiff_t(window_));
    // An entry of one block needs no thread; a larger one starts them once.
    if (workers_.empty() && !inline_ && !(last && handedOver_.empty())) StartWorkers();
    handedOver_.push_back(std::move(filling_));
    if (workers_.empty()) {
        block.Result = DeflateBlock(own_, block);
        block.Done = true;
        return true;
    }
    {
        const std::lock_guard<std::mutex> guard(lock_);
        queued_.push_back(&block);
    }
    work_.notify_one();
    return true;
}

// Copies the deflated blocks, in order, into the caller's buffer: those
// done, or, waiting, all of them until the buffer is full.
void BlockStream::GiveOut(z_streamp strm, bool wait)
{
    while (!handedOver_.empty()) {
        Block& block = *handedOver_.front();
        if (!workers_.empty()) {
            std::unique_lock<std::mutex> guard(lock_);
            if (wait)
                done_.wait(guard, [&block] { return block.Done; });
            else if (!block.Done)
                return;
        }
        if (block.Result != Z_OK) {
            error_ = block.Result == Z_MEM_ERROR ? Z_MEM_ERROR : Z_STREAM_ERROR;
            return;
        }
        const std::size_t n = std::min<std::size_t>(strm->avail_out, block.Output.size() - block.GivenOut);
        if (n > 0) std::memcpy(strm->next_out, block.Output.data() + block.GivenOut, n);
        strm->next_out += n;
        strm->avail_out -= uInt(n);
        strm->total_out += uLong(n);
        block.GivenOut += n;
        if (block.GivenOut < block.Output.size()) return;
        spare_.push_back(std::move(handedOver_.front()));
        handedOver_.pop_front();
    }
}

// zlib's contract for each call: progress whenever the buffers allow, Z_OK
// while more is to come, Z_STREAM_END once the last byte is given out after a
// finish, Z_BUF_ERROR when a call can make no progress at all.
int BlockStream::Run(z_streamp strm, int flush)
{
    if (flush < Z_NO_FLUSH || flush > Z_BLOCK || !strm->next_out || (strm->avail_in != 0 && !strm->next_in) ||
        (finishing_ && flush != Z_FINISH))
        return Fail(strm, Z_STREAM_ERROR, "stream error");
    if (strm->avail_out == 0) return Fail(strm, Z_BUF_ERROR, "buffer error");
    if (error_ != Z_OK) return Fail(strm, error_, "stream error");
    started_ = true;
    const uLong outBefore = strm->total_out;
    GiveOut(strm, false);
    if (strm->avail_out == 0) return Filled(strm);
    const int oldFlush = lastFlush_;
    lastFlush_ = flush;
    if (strm->total_out == outBefore && strm->avail_in == 0 && FlushRank(flush) <= FlushRank(oldFlush) &&
        flush != Z_FINISH)
        return Fail(strm, Z_BUF_ERROR, "buffer error");
    if (finishing_ && strm->avail_in != 0) return Fail(strm, Z_BUF_ERROR, "buffer error");
    try {
        // Input goes into blocks, and blocks deflated make room for more.
        while (error_ == Z_OK && !TakeInput(strm)) {
            GiveOut(strm, true);
            if (strm->avail_out == 0) return Filled(strm);
        }
        if (error_ == Z_OK && flush != Z_NO_FLUSH && !finishing_) {
            const bool last = flush == Z_FINISH;
            if (last || (filling_ && !filling_->Input.empty())) {
                while (error_ == Z_OK && !HandOver(last)) {
                    GiveOut(strm, true);
                    if (strm->avail_out == 0) return Filled(strm);
                }
            }
            if (flush == Z_FULL_FLUSH) tail_.clear();
            finishing_ = last;
        }
    } catch (const std::bad_alloc&) {
        error_ = Z_MEM_ERROR;
    }
    if (error_ == Z_OK) GiveOut(strm, flush != Z_NO_FLUSH);
    if (error_ != Z_OK) return Fail(strm, error_, "stream error");
    if (flush == Z_NO_FLUSH) return Z_OK;
    if (!handedOver_.empty()) return Filled(strm);
    return flush == Z_FINISH ? Z_STREAM_END : Z_OK;
}

void BlockStream::StartWorkers()
{
    // One processor stays for the caller, which feeds and gives out the
    // blocks; with only that one no thread starts.
    const std::size_t count = tovali::WorkThreads(kMaxWorkers + 1) - 1;
    try {
        workers_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
    } catch (const std::exception&) {
        // No thread or no memory for one: as many as started; with none the
        // blocks deflate on the caller's thread, one after the other.
    }
    inline_ = workers_.empty();
}

void BlockStream::StopWorkers()
{
    {
        const std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        queued_.clear();
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void BlockStream::Work()
{
    z_stream zs{};
    const int ready = InitBlockStream(zs, windowBits_, memLevel_, strategy_);
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock_);
            work_.wait(guard, [this] { return stopping_ || !queued_.empty(); });
            if (stopping_) break;
            block = queued_.front();
            queued_.pop_front();
        }
        const int result = ready == Z_OK ? DeflateBlock(zs, *block) : ready;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            block->Result = result;
            block->Done = true;
        }
        done_.notify_all();
    }
    if (ready == Z_OK) RealZlib().End(&zs);
}

// The block streams alive: zlib's entries tell theirs from zlib's by it.
// Never freed, so that a stream ended while the program exits still finds it.
struct Registry {
    std::mutex Lock;
    std::vector<BlockStream*> Streams;
    std::atomic<std::size_t> Count = 0;
};

Registry& Streams()
{
    static Registry* const registry = new Registry;
    return *registry;
}

BlockStream* FindBlockStream(const z_stream* strm)
{
    Registry& registry = Streams();
    if (!strm || registry.Count.load(std::memory_order_acquire) == 0) return nullptr;
    const std::lock_guard<std::mutex> guard(registry.Lock);
    for (BlockStream* stream : registry.Streams)
        if (static_cast<const void*>(stream) == static_cast<const void*>(strm->state) && stream->Owner() == strm)
            return stream;
    return nullptr;
}

// A block stream for the caller's, or none when it cannot be had (zlib then
// deflates the stream itself).
bool StartBlockStream(z_streamp strm, int windowBits, int memLevel, int strategy)
{
    if (windowBits < -MAX_WBITS || windowBits > -9) return false;
    std::unique_ptr<BlockStream> stream(new (std::nothrow) BlockStream(strm, windowBits, memLevel, strategy));
    if (!stream || stream->Start() != Z_OK) return false;
    Registry& registry = Streams();
    try {
        const std::lock_guard<std::mutex> guard(registry.Lock);
        registry.Streams.push_back(stream.get());
        registry.Count.fetch_add(1, std::memory_order_release);
    } catch (const std::exception&) {
        return false;
    }
    strm->state = reinterpret_cast<internal_state*>(stream.release());
    strm->msg = nullptr;
    strm->total_in = 0;
    strm->total_out = 0;
    strm->data_type = Z_UNKNOWN;
    strm->adler = 1;
    return true;
}

void EndBlockStream(BlockStream* stream)
{
    Registry& registry = Streams();
    {
        const std::lock_guard<std::mutex> guard(registry.Lock);
        registry.Streams.erase(std::find(registry.Streams.begin(), registry.Streams.end(), stream));
        registry.Count.fetch_sub(1, std::memory_order_release);
    }
    stream->Owner()->state = nullptr;
    delete stream;
}

}  // namespace

extern "C" int deflateInit2_(z_streamp stream, int level, int method, int windowBits, int memLevel, int strategy,
                             const char* version, int streamSize)
{
    const Zlib& real = RealZlib();
    if (!real.Found()) return Z_STREAM_ERROR;
    // Negative window bits: a raw stream without zlib's header.
    if (level == Z_DEFAULT_COMPRESSION && windowBits < 0) {
        level = Z_BEST_SPEED;
        const bool asZlibAsks = version && version[0] == ZLIB_VERSION[0] && streamSize == int(sizeof(z_stream));
        if (stream && asZlibAsks && method == Z_DEFLATED && StartBlockStream(stream, windowBits, memLevel, strategy))
            return Z_OK;
    }
    return real.Init(stream, level, method, windowBits, memLevel, strategy, version, streamSize);
}

// The callers are C: nothing may leave these as an exception.
extern "C" int deflate(z_streamp stream, int flush)
{
    try {
        if (BlockStream* blocks = FindBlockStream(stream)) return blocks->Run(stream, flush);
    } catch (...) {
        return Z_STREAM_ERROR;
    }
    const Deflate real = RealZlib().Run;
    return real ? real(stream, flush) : Z_STREAM_ERROR;
}

extern "C" int deflateEnd(z_streamp stream)
{
    try {
        if (BlockStream* blocks = FindBlockStream(stream)) {
            const int status = blocks->EndStatus();
            EndBlockStream(blocks);
            return status;
        }
    } catch (...) {
        return Z_STREAM_ERROR;
    }
    const DeflateEnd real = RealZlib().End;
    return real ? real(stream) : Z_STREAM_ERROR;
}

namespace tovali::automation {

bool ZipDeflatesFast()
{
    const auto ours = [](const char* name, void* entry) { return ::dlsym(RTLD_DEFAULT, name) == entry; };
    return RealZlib().Found() && ours("deflateInit2_", reinterpret_cast<void*>(&deflateInit2_)) &&
           ours("deflate", reinterpret_cast<void*>(&deflate)) &&
           ours("deflateEnd", reinterpret_cast<void*>(&deflateEnd));
}

bool DeflatesInBlocks(const z_stream_s* stream) { return FindBlockStream(stream) != nullptr; }

}  // namespace tovali::automation
