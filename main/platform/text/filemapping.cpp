#include "platform/text/filemapping.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <utility>

namespace tovali {
namespace {

// Mappings that live at the same time; a program compares two files, and a
// caller that finds no free slot reads its file instead.
constexpr int kSlots = 64;

// What the fault handler knows of one live mapping. Written before the
// mapping is handed out and cleared before it is unmapped; the handler only
// reads it, with no lock, as a signal handler must.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> truncated{false};
};

Slot g_slots[kSlots];
struct sigaction g_previous {};
std::size_t g_page = 0;

// A page of the file past its new end: a page of zeros goes in its place and
// the read goes on. A fault anywhere else is handed on as if this handler
// were not there.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
        void* page = reinterpret_cast<void*>(address & ~(g_page - 1));
        if (::mmap(page, g_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            slot.truncated.store(true, std::memory_order_release);
            return;
        }
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
    } else {
        // The faulting access runs again on return and now ends the program
        // as it would have.
        ::signal(signal, SIG_DFL);
    }
}

void InstallHandlerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

int TakeSlot()
{
    for (int i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].taken.compare_exchange_strong(expected, true)) return i;
    }
    return -1;
}

void FreeSlot(int i)
{
    g_slots[i].begin.store(0, std::memory_order_release);
    g_slots[i].end.store(0, std::memory_order_release);
    g_slots[i].truncated.store(false, std::memory_order_release);
    g_slots[i].taken.store(false, std::memory_order_release);
}

}  // namespace

FileMapping FileMapping::Map(int fd, std::size_t size)
{
    InstallHandlerOnce();
    FileMapping mapping;
    const std::size_t fileLength = (size + g_page - 1) / g_page * g_page;
    const std::size_t length = fileLength + g_page;
    const int slot = TakeSlot();
    if (slot < 0) {
        errno = EMFILE;
        return mapping;
    }
    // Room for the file and a page of zeros after it, so that scans that
    // read whole words past the last byte stay within the mapping.
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        FreeSlot(slot);
        return mapping;
    }
    if (::mmap(base, fileLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        const int error = errno;
        ::munmap(base, length);
        FreeSlot(slot);
        errno = error;
        return mapping;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(base);
    g_slots[slot].end.store(begin + fileLength, std::memory_order_release);
    g_slots[slot].begin.store(begin, std::memory_order_release);
    mapping.data_ = static_cast<char*>(base);
    mapping.size_ = size;
    mapping.length_ = length;
    mapping.slot_ = slot;
    return mapping;
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      length_(std::exchange(other.length_, 0)), slot_(std::exchange(other.slot_, -1))
{}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        length_ = std::exchange(other.length_, 0);
        slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
}

FileMapping::~FileMapping() { Release(); }

bool FileMapping::Truncated() const { return slot_ >= 0 && g_slots[slot_].truncated.load(std::memory_order_acquire); }

void FileMapping::Release()
{
    if (!data_) return;
    // The handler forgets the range before it goes, so that a later mapping
    // at the same address is not taken for this one.
    g_slots[slot_].begin.store(0, std::memory_order_release);
    ::munmap(data_, length_);
    FreeSlot(slot_);
    data_ = nullptr;
    size_ = length_ = 0;
    slot_ = -1;
}

}  // namespace tovali
