// Loops spread over the processor's cores, for the passes of the program that
// touch a whole world at once (opening it, the editors' drawing of it).
#pragma once

#include <cstddef>
#include <functional>

namespace kernel {

// Runs body(i) for every i in [0, count), in no fixed order, on up to one
// thread per core (the calling thread among them; the others are started once
// and kept), and returns when all have run. Below 2 * grain items, on one
// core, or while another loop runs (nested, or on another thread), the loop
// runs on the calling thread in order. body must touch only what item i owns
// (the arena may be used: its calls are serialised).
void ParallelFor(size_t count, size_t grain, const std::function<void(size_t)>& body);

} // namespace kernel
