// Where the platform's clocks come from. The system clock reads the machine's
// time; tests and the headless backend install a virtual clock instead.
#pragma once

#include <cstdint>

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    // The calendar clock: whole seconds since 1970, 32 bits.
    virtual uint32_t CalendarSeconds() = 0;
    // Milliseconds on a monotonic count; the platform subtracts its start.
    virtual uint64_t Milliseconds() = 0;
    // Nanoseconds on the same monotonic count: the performance counter.
    virtual uint64_t Nanoseconds() = 0;
    // Blocks until Nanoseconds() reaches `deadline`; returns at once when it
    // has. A virtual clock moves there instead.
    virtual void SleepUntil(uint64_t deadline) = 0;
};

// Real time. A read of the calendar clock is a poll of a fixed, CPU-bound cost
// (a few fast-path reads of the system's clock), so that a count of reads per
// second measures the machine's speed the same way on every machine.
class SystemClock final : public ClockSource {
public:
    uint32_t CalendarSeconds() override;
    uint64_t Milliseconds() override;
    uint64_t Nanoseconds() override;
    // Sleeps against the absolute deadline, so that a wait cut short by a
    // signal and resumed ends when it would have.
    void SleepUntil(uint64_t deadline) override;
};

// Virtual time: starts at `startSeconds` on the calendar, moves only when told to,
// and advances by `readQuantumMicros` at every calendar read, so that a busy loop
// polling the clock ends after a fixed number of reads.
class VirtualClock final : public ClockSource {
public:
    explicit VirtualClock(uint32_t startSeconds = 1'000'000'000u, uint32_t readQuantumMicros = 0)
        : m_startSeconds(startSeconds), m_readQuantumMicros(readQuantumMicros) {}
    uint32_t CalendarSeconds() override;
    uint64_t Milliseconds() override { return m_micros / 1000; }
    uint64_t Nanoseconds() override { return m_micros * 1000; }
    void SleepUntil(uint64_t deadline) override;
    void Advance(uint64_t millis) { m_micros += millis * 1000; }
    void AdvanceMicros(uint64_t micros) { m_micros += micros; }
    void SetReadQuantumMicros(uint32_t micros) { m_readQuantumMicros = micros; }
    uint64_t Micros() const { return m_micros; }

private:
    uint32_t m_startSeconds;
    uint32_t m_readQuantumMicros;
    uint64_t m_micros{0};
};

// Installs a clock (not owned) and returns the previous one; nullptr puts the
// system clock back.
ClockSource* SetClockSource(ClockSource* clock);
ClockSource& CurrentClock();

}  // namespace platform
