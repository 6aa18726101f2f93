#pragma once
// Multi-level undo over raw memory: full snapshots of a region in a ring of 256.
#include <cstddef>
#include <cstdint>
#include <memory>

class UndoManager {
public:
    static constexpr int kSlots = 256;

    UndoManager(std::uint8_t* region, std::size_t size);
    virtual ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void Clear();
    void SaveStep();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    bool Changed() const;

private:
    static int Next(int slot) { return (slot + 1) % kSlots; }
    static int Previous(int slot) { return (slot + kSlots - 1) % kSlots; }

    // A slot keeps its buffer once allocated; `valid` says whether it holds a snapshot.
    struct Snapshot {
        std::unique_ptr<std::uint8_t[]> buffer;
        bool valid = false;
    };

    std::uint8_t* const m_region;
    const std::size_t m_size;
    Snapshot m_slots[kSlots];
    int m_oldest = 0;
    int m_current = 0;
    int m_newest = kSlots - 1;
};

// Several regions that step together, so one undo covers all of them.
class MultiUndoManager {
public:
    static constexpr int kRegions = 256;

    MultiUndoManager() = default;
    virtual ~MultiUndoManager() = default;
    MultiUndoManager(const MultiUndoManager&) = delete;
    MultiUndoManager& operator=(const MultiUndoManager&) = delete;

    void AddRegion(std::uint8_t* region, std::size_t size);
    void Clear();
    bool AnyChanged() const;
    void SaveIfChanged();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;

private:
    std::unique_ptr<UndoManager> m_regions[kRegions];
};
