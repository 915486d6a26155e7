// The loop of the readers' parse benchmarks, for the scene file's and the OBJ text's: one parse
// into the records per iteration, the records dropped untimed.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "scene/pvn.h"
#include "support/memory.h"

// What the last parse left: its records by their capacities (RecordBytes) and as the C
// library's heap counts them.
struct ParsedBytes {
    size_t records = 0;
    size_t heap = 0;
};

// Times parse(text, scene) (a reader into PvnScene that returns whether it read the text) once
// per iteration into an empty PvnScene, stopping with an error at a refusal; sets the bytes
// processed and the counters file_MB, records_per_byte and heap_per_byte.
template <class Parse>
ParsedBytes TimeParses(benchmark::State& state, const std::string& text, const Parse& parse) {
    ParsedBytes bytes;
    for (auto _ : state) {
        // The heap's count walks its free lists, which takes a tenth of a parse: it is not timed.
        state.PauseTiming();
        const size_t before = HeapInUse();
        PvnScene scene;
        state.ResumeTiming();
        if (!parse(text, scene)) {
            state.SkipWithError("the text was refused");
            break;
        }
        benchmark::DoNotOptimize(scene.shapes.data());
        state.PauseTiming();
        bytes.heap = HeapInUse() - before;
        bytes.records = RecordBytes(scene);
        scene = PvnScene{};
        state.ResumeTiming();
    }
    const double size = static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_MB"] = size / 1e6;
    state.counters["records_per_byte"] = static_cast<double>(bytes.records) / size;
    state.counters["heap_per_byte"] = static_cast<double>(bytes.heap) / size;
    return bytes;
}
