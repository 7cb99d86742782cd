#include "wordlists/CollatedTextSet.h"

#include "app/Encoding.h"
#include "app/Errors.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace tolvenka {
namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// The root collation at secondary strength: primary letters and accents
// count, letter case does not.
CollatorPtr openCollator() {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr coll(ucol_open("", &status));
    if (U_FAILURE(status) || !coll)
        throw AppError(std::string("ICU collator unavailable: ") + u_errorName(status));
    ucol_setStrength(coll.get(), UCOL_SECONDARY);
    return coll;
}

// A fast hash of a short byte string.
uint32_t hashText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        n -= 8;
    }
    uint64_t tail = 0;
    for (size_t i = 0; i < n; ++i)
        tail |= static_cast<uint64_t>(p[i]) << (8 * i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Decodes a Windows-1251 text into a UTF-16 buffer.
void decode(std::string_view text, std::vector<UChar>& out) {
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<UChar>(cp1251ToUnicode(static_cast<unsigned char>(text[i])));
}

// Texts in fixed blocks of memory that never move, each stored as a
// two-byte length and its bytes and named by a 32-bit offset (0 is never a
// text). Growing adds a block and copies nothing.
class TextArena {
  public:
    static constexpr size_t kMaxText = 0xFFFF;

    uint32_t add(std::string_view text) {
        const size_t need = text.size() + 2;
        if (blocks_.empty() || used_ + need > kBlockSize) {
            if ((blocks_.size() + 1) * kBlockSize > UINT32_MAX)
                throw AppError("Too many distinct texts for one list");
            blocks_.emplace_back(new char[kBlockSize]);
            used_ = blocks_.size() == 1 ? 1 : 0;
        }
        char* p = blocks_.back().get() + used_;
        p[0] = static_cast<char>(text.size() & 0xFF);
        p[1] = static_cast<char>(text.size() >> 8);
        std::memcpy(p + 2, text.data(), text.size());
        const auto offset = static_cast<uint32_t>((blocks_.size() - 1) * kBlockSize + used_);
        used_ += need;
        return offset;
    }

    const char* address(uint32_t offset) const {
        return blocks_[offset / kBlockSize].get() + offset % kBlockSize;
    }

    std::string_view at(uint32_t offset) const {
        const char* p = address(offset);
        const size_t length = static_cast<unsigned char>(p[0]) |
                              (static_cast<size_t>(static_cast<unsigned char>(p[1])) << 8);
        return {p + 2, length};
    }

  private:
    static constexpr size_t kBlockSize = size_t{1} << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
};

} // namespace

// Adding only finds out whether exactly these bytes were added before: one
// hash probe, no collation work. The comparison is applied when the order is
// asked for: each distinct text's sort key is computed once, the texts are
// sorted by key and, among texts with equal keys, by the order they were
// added, and only the first of each run of equal keys is kept.
struct CollatedTextSet::Impl {
    TextArena arena;
    // Open addressing with linear probing; a slot holds the text's 32-bit
    // hash (high half) and its arena offset (low half), 0 when free.
    std::vector<uint64_t> slots;
    size_t distinct = 0;
    // Arena offsets of the distinct texts in the order they were added.
    std::vector<uint32_t> added;

    // The ordered entries, computed on demand and dropped by the next Add.
    bool ordered = false;
    std::vector<uint32_t> entries;

    CollatorPtr collator = openCollator();

    void grow() {
        const size_t size = slots.empty() ? 4096 : slots.size() * 2;
        std::vector<uint64_t> bigger(size, 0);
        const size_t mask = size - 1;
        for (uint64_t slot : slots) {
            if (slot == 0)
                continue;
            size_t pos = (slot >> 32) & mask;
            while (bigger[pos] != 0)
                pos = (pos + 1) & mask;
            bigger[pos] = slot;
        }
        slots.swap(bigger);
    }

    // Inserts the text unless these bytes are present.
    void insert(std::string_view text, uint32_t hash) {
        // Kept at most three quarters full.
        if ((distinct + 1) * 4 > slots.size() * 3)
            grow();
        const size_t mask = slots.size() - 1;
        for (size_t pos = hash & mask;; pos = (pos + 1) & mask) {
            const uint64_t slot = slots[pos];
            if (slot == 0) {
                const uint32_t offset = arena.add(text);
                slots[pos] = (static_cast<uint64_t>(hash) << 32) | offset;
                added.push_back(offset);
                ++distinct;
                ordered = false;
                return;
            }
            if ((slot >> 32) == hash && arena.at(static_cast<uint32_t>(slot)) == text)
                return;
        }
    }

    // Texts wait in a short queue before they are inserted, in the order
    // they came: a new text's slot is prefetched, and four texts later the
    // arena bytes it will be compared with, so the lookups of a long run of
    // mostly repeated texts do not each stall on memory.
    static constexpr size_t kQueueDepth = 8;
    static constexpr size_t kQueuedTextMax = 64;
    struct Queued {
        uint32_t hash;
        uint32_t length;
        char text[kQueuedTextMax];
        std::string_view view() const { return {text, length}; }
    };
    Queued queue[kQueueDepth];
    size_t queueHead = 0; // the oldest
    size_t queued = 0;

    Queued& queuedAt(size_t age) { return queue[(queueHead + queued - 1 - age) % kQueueDepth]; }

    void add(std::string_view text) {
        if (text.size() > TextArena::kMaxText)
            throw AppError("Text too long for a list");
        const uint32_t hash = hashText(text);
        if (text.size() > kQueuedTextMax) {
            flush();
            insert(text, hash);
            return;
        }
        if (queued == kQueueDepth) {
            const Queued& oldest = queue[queueHead];
            insert(oldest.view(), oldest.hash);
            queueHead = (queueHead + 1) % kQueueDepth;
            --queued;
        }
        Queued& q = queue[(queueHead + queued) % kQueueDepth];
        q.hash = hash;
        q.length = static_cast<uint32_t>(text.size());
        std::memcpy(q.text, text.data(), text.size());
        ++queued;
        if (slots.empty())
            return;
        const size_t mask = slots.size() - 1;
        __builtin_prefetch(&slots[hash & mask]);
        if (queued > 4) {
            const Queued& older = queuedAt(4);
            const uint64_t slot = slots[older.hash & mask];
            if (slot != 0 && (slot >> 32) == older.hash)
                __builtin_prefetch(arena.address(static_cast<uint32_t>(slot)));
        }
    }

    void flush() {
        while (queued > 0) {
            const Queued& oldest = queue[queueHead];
            insert(oldest.view(), oldest.hash);
            queueHead = (queueHead + 1) % kQueueDepth;
            --queued;
        }
    }

    void order() {
        flush();
        if (ordered)
            return;
        // Each distinct text's sort key, in the order the texts were added.
        std::string keys;
        keys.reserve(added.size() * 24);
        std::vector<uint32_t> keyEnd(added.size());
        // Sorted are pairs of the key's first 8 bytes (big-endian, which
        // settles most comparisons) and the text's rank in `added`.
        std::vector<std::pair<uint64_t, uint32_t>> byKey(added.size());
        std::vector<UChar> utf16;
        std::vector<uint8_t> key(256);
        for (uint32_t rank = 0; rank < added.size(); ++rank) {
            decode(arena.at(added[rank]), utf16);
            const auto length = static_cast<int32_t>(utf16.size());
            int32_t needed = ucol_getSortKey(collator.get(), utf16.data(), length, key.data(),
                                             static_cast<int32_t>(key.size()));
            if (needed > static_cast<int32_t>(key.size())) {
                key.resize(static_cast<size_t>(needed));
                needed = ucol_getSortKey(collator.get(), utf16.data(), length, key.data(), needed);
            }
            // The returned length counts the terminating zero byte.
            const size_t size = needed > 0 ? static_cast<size_t>(needed - 1) : 0;
            uint64_t head = 0;
            for (size_t i = 0; i < 8; ++i)
                head = (head << 8) | (i < size ? key[i] : 0);
            byKey[rank] = {head, rank};
            keys.append(reinterpret_cast<const char*>(key.data()), size);
            if (keys.size() > UINT32_MAX)
                throw AppError("Too many distinct texts for one list");
            keyEnd[rank] = static_cast<uint32_t>(keys.size());
        }
        auto keyOf = [&](uint32_t rank) {
            const uint32_t begin = rank == 0 ? 0 : keyEnd[rank - 1];
            return std::string_view(keys.data() + begin, keyEnd[rank] - begin);
        };
        std::sort(byKey.begin(), byKey.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first)
                return a.first < b.first;
            const int c = keyOf(a.second).compare(keyOf(b.second));
            return c != 0 ? c < 0 : a.second < b.second;
        });
        entries.clear();
        for (size_t i = 0; i < byKey.size(); ++i) {
            if (i > 0 && byKey[i].first == byKey[i - 1].first &&
                keyOf(byKey[i].second) == keyOf(byKey[i - 1].second))
                continue;
            entries.push_back(added[byKey[i].second]);
        }
        ordered = true;
    }
};

CollatedTextSet::CollatedTextSet() : impl_(std::make_unique<Impl>()) {}
CollatedTextSet::~CollatedTextSet() = default;

void CollatedTextSet::Add(std::string_view text) {
    impl_->add(text);
}

size_t CollatedTextSet::Count() const {
    impl_->order();
    return impl_->entries.size();
}

std::vector<std::string_view> CollatedTextSet::Sorted() const {
    impl_->order();
    std::vector<std::string_view> result;
    result.reserve(impl_->entries.size());
    for (uint32_t offset : impl_->entries)
        result.push_back(impl_->arena.at(offset));
    return result;
}

} // namespace tolvenka
