// Bounded reading of a file image: every read checks the size, reads past the
// end give 0 and set the failed flag, never touch memory outside the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pictures {

class ByteCursor {
public:
    ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t left() const { return size_ - pos_; }
    bool failed() const { return failed_; }
    bool atEnd() const { return pos_ >= size_; }
    const uint8_t* here() const { return data_ + pos_; }
    const uint8_t* data() const { return data_; }

    // True when n bytes lie at offset off.
    bool in(uint64_t off, uint64_t n) const { return off <= size_ && n <= size_ - off; }

    // A position past the end leaves the cursor at the end, failed.
    bool seek(uint64_t off)
    {
        if (off > size_) {
            pos_ = size_;
            return fail();
        }
        pos_ = static_cast<size_t>(off);
        return true;
    }
    bool skip(uint64_t n) { return seek(pos_ + n); }

    uint8_t u8()
    {
        if (pos_ >= size_)
            return fail(), 0;
        return data_[pos_++];
    }
    uint16_t u16le() { return take(2) ? static_cast<uint16_t>(Le(data_ + pos_ - 2, 2)) : 0; }
    uint16_t u16be() { return take(2) ? static_cast<uint16_t>(Be(data_ + pos_ - 2, 2)) : 0; }
    uint32_t u32le() { return take(4) ? Le(data_ + pos_ - 4, 4) : 0; }
    uint32_t u32be() { return take(4) ? Be(data_ + pos_ - 4, 4) : 0; }

    // Copies up to n bytes; returns the count copied (fewer only at the end).
    size_t bytes(uint8_t* out, size_t n)
    {
        size_t k = n < left() ? n : left();
        std::memcpy(out, data_ + pos_, k);
        pos_ += k;
        if (k < n)
            fail();
        return k;
    }

    // Reads at an absolute offset without moving; 0 when outside.
    uint8_t u8At(uint64_t off) const { return in(off, 1) ? data_[off] : 0; }
    uint16_t u16leAt(uint64_t off) const { return in(off, 2) ? static_cast<uint16_t>(Le(data_ + off, 2)) : 0; }
    uint16_t u16beAt(uint64_t off) const { return in(off, 2) ? static_cast<uint16_t>(Be(data_ + off, 2)) : 0; }
    uint32_t u32leAt(uint64_t off) const { return in(off, 4) ? Le(data_ + off, 4) : 0; }
    uint32_t u32beAt(uint64_t off) const { return in(off, 4) ? Be(data_ + off, 4) : 0; }

private:
    static uint32_t Le(const uint8_t* p, int n)
    {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | p[i];
        return v;
    }
    static uint32_t Be(const uint8_t* p, int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | p[i];
        return v;
    }
    bool take(size_t n)
    {
        if (n > left()) {
            pos_ = size_;
            return fail();
        }
        pos_ += n;
        return true;
    }
    bool fail()
    {
        failed_ = true;
        return false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool failed_ = false;
};

} // namespace pictures
