#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

// One parameter's display cells in the engine: its display values (the modulated value normalised
// to 0..1, a meter reading or a one-shot event) and its modulated flag. The audio thread writes
// them after a render; the editor's timer reads them without a lock.
struct DisplayCells
{
    // As many cells as the parameter has display values; null when it has none.
    std::atomic<float>* values = nullptr;
    std::atomic<bool>* modulated = nullptr;

    bool hasValue() const noexcept { return values != nullptr; }
    float value (int k = 0) const noexcept { return values[k].load (std::memory_order_relaxed); }
    bool isModulated() const noexcept { return modulated != nullptr && modulated->load (std::memory_order_relaxed); }
    // Consumes a one-shot value: returns it and leaves 0, so that an engine write between the read
    // and the reset is never lost.
    float take (int k = 0) noexcept { return values[k].exchange (0.0f, std::memory_order_relaxed); }
};

// Maps a parameter index to its display cells. Every container and view reads the engine through
// one of these, handed to it by whoever builds it (the kit knows no engine). The cells are
// allocated once and never move, so the map may be kept.
class DisplayCellMap
{
public:
    // Maps nothing: every parameter is without display cells.
    DisplayCellMap() = default;
    // Cells by parameter index; the vectors must outlive the map (tests hand their own).
    DisplayCellMap (const std::vector<std::atomic<float>*>& values, const std::vector<std::atomic<bool>*>& flags);

    DisplayCells cellsFor (int parameterIndex) const noexcept;
    bool isEmpty() const noexcept { return values == nullptr; }

private:
    const std::vector<std::atomic<float>*>* values = nullptr;
    const std::vector<std::atomic<bool>*>* flags = nullptr;
};
