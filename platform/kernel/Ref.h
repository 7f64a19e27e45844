// Typed 32-bit reference: the pointer slot of a scene record. Holds the target's
// offset from the arena base, so records keep their 32-bit layout on 64-bit.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/kernel/Arena.h"

namespace kernel {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) { set(p); }  // NOLINT: a slot is assigned from pointers all the time

    T* get() const { return static_cast<T*>(ArenaPointer(offset_)); }
    void set(T* p)
    {
        assert(!p || ArenaContains(p));
        offset_ = ArenaOffset(p);
    }
    Ref& operator=(T* p)
    {
        set(p);
        return *this;
    }

    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }  // NOLINT
    explicit operator bool() const { return offset_ != 0; }

    uint32_t offset() const { return offset_; }
    void setOffset(uint32_t off) { offset_ = off; }

private:
    uint32_t offset_ = 0;
};

static_assert(sizeof(Ref<int>) == 4);

} // namespace kernel
