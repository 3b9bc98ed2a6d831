#pragma once

// The full-paint pair shared by the chart benchmarks: the chart rendered whole into a
// 1920 × 1080 image, against a replay of the primitives that same paint issues (recorded on the
// recording paint device: the same lines, rectangles, texts and images, with the same pens,
// brushes, fonts and antialiasing) into a like image. Every case paints on the calling thread
// alone, and each round is timed by that thread's CPU time (roundClock, registered with
// UseManualTime), as every other benchmark times its rounds: a wall-clock round takes in the waits
// for a core that the machine's load decides.

#include "common/recordingpaintdevice.h"
#include "cpuclock.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace ChartPaint {

// The calling thread's CPU time, read in laps: a case gives each round's lap to SetIterationTime.
inline CpuClock roundClock()
{
    return CpuClock({ CLOCK_THREAD_CPUTIME_ID });
}

// One whole paint of widget and its children, recorded.
inline std::unique_ptr<RecordingPaintDevice> recordWhole(QWidget &widget)
{
    auto device = std::make_unique<RecordingPaintDevice>(QSize(1920, 1080));
    {
        QPainter painter(device.get());
        widget.render(&painter);
    }
    return device;
}

inline void renderWhole(benchmark::State &state, QWidget &widget, int primitives)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    CpuClock clock = roundClock();
    for (auto _ : state) {
        widget.render(&image);
        state.SetIterationTime(clock.lap());
    }
    state.counters["primitives"] = primitives;
}

inline void replayWhole(benchmark::State &state, const RecordingPaintDevice &recording)
{
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    CpuClock clock = roundClock();
    for (auto _ : state) {
        {
            QPainter painter(&image);
            recording.replay(painter);
        }
        state.SetIterationTime(clock.lap());
    }
    state.counters["primitives"] = double(recording.ops().size());
}

// Whether the push just made changed the chart, by the region it invalidated; if not, the run is
// an error: a round whose push changed nothing times none of a push's paint (and render() takes
// an empty region for the whole widget).
inline bool pushChanged(benchmark::State &state, const QRegion &region)
{
    if (!region.isEmpty())
        return true;
    state.SkipWithError("a push changed nothing on the chart");
    return false;
}

} // namespace ChartPaint
