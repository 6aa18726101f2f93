/*
 * Gives undo and redo by copying whole memory regions into a ring of snapshots and back. The
 * current slot holds the state last saved or restored, so SaveStep belongs after a change, and a
 * first save before any edit provides the state to return to. Undo and Redo move the current
 * position between oldest and newest. MultiUndoManager drives one such ring per region and keeps
 * them all at the same position.
 */
#include "UndoManager.h"

#include <cstring>
#include <new>

UndoManager::UndoManager(std::uint8_t* region, std::size_t size) : m_region(region), m_size(size)
{
    Clear();
}

UndoManager::~UndoManager() = default;

void UndoManager::Clear()
{
    for (auto& slot : m_slots)
        slot.valid = false;
    m_oldest = 0;
    m_current = 0;
    // The newest position is the last slot that may be filled before the ring moves on, not the
    // last one filled.
    m_newest = kSlots - 1;
}

void UndoManager::SaveStep()
{
    int oldest = m_oldest;
    int current = m_current;
    int newest = m_newest;
    // After Clear the current slot is not valid, so the first save goes into slot 0 without
    // advancing. The 257th save finds current and newest at 255: oldest becomes 1, and slot 0 is
    // overwritten.
    if (m_slots[current].valid) {
        // A full ring overwrites its oldest snapshot.
        if (current == newest) {
            oldest = Next(oldest);
            newest = Next(newest);
        }
        current = Next(current);
    }
    Snapshot& slot = m_slots[current];
    if (!slot.buffer) {
        slot.buffer.reset(new (std::nothrow) std::uint8_t[m_size]);
        if (!slot.buffer)
            return;  // out of memory: this step is not recorded, positions stay
    }
    m_oldest = oldest;
    m_current = current;
    m_newest = newest;
    std::memcpy(slot.buffer.get(), m_region, m_size);
    slot.valid = true;

    // The redo history ends here.
    for (int i = Next(m_current); i != m_oldest && m_slots[i].valid; i = Next(i))
        m_slots[i].valid = false;
}

void UndoManager::Undo()
{
    if (!m_slots[m_current].valid)
        return;
    // At the oldest step its snapshot is copied again, which discards changes not yet saved.
    const int target = m_current == m_oldest ? m_current : Previous(m_current);
    if (!m_slots[target].valid)
        return;
    std::memcpy(m_region, m_slots[target].buffer.get(), m_size);
    m_current = target;
}

void UndoManager::Redo()
{
    if (!m_slots[m_current].valid)
        return;
    const int target = m_current == m_newest ? m_current : Next(m_current);
    if (!m_slots[target].valid)
        return;
    std::memcpy(m_region, m_slots[target].buffer.get(), m_size);
    m_current = target;
}

bool UndoManager::CanUndo() const
{
    return m_slots[m_current].valid && m_current != m_oldest;
}

bool UndoManager::CanRedo() const
{
    // In a full ring the slot after the newest is the oldest and valid, hence the extra position
    // check.
    return m_slots[m_current].valid && m_slots[Next(m_current)].valid && m_current != m_newest;
}

bool UndoManager::Changed() const
{
    const Snapshot& slot = m_slots[m_current];
    // Without a snapshot the region counts as changed, so SaveIfChanged records the initial state.
    return !slot.valid || std::memcmp(slot.buffer.get(), m_region, m_size) != 0;
}

// The memory is not owned and must outlive the manager. Once all kRegions places are taken,
// further regions are ignored.
void MultiUndoManager::AddRegion(std::uint8_t* region, std::size_t size)
{
    for (auto& slot : m_regions) {
        if (!slot) {
            slot = std::make_unique<UndoManager>(region, size);
            return;
        }
    }
}

void MultiUndoManager::Clear()
{
    for (auto& region : m_regions)
        if (region)
            region->Clear();
}

bool MultiUndoManager::AnyChanged() const
{
    for (const auto& region : m_regions)
        if (region && region->Changed())
            return true;
    return false;
}

void MultiUndoManager::SaveIfChanged()
{
    if (!AnyChanged())
        return;
    // Unchanged regions save too; otherwise one undo would take the regions back to different
    // steps.
    for (auto& region : m_regions)
        if (region)
            region->SaveStep();
}

void MultiUndoManager::Undo()
{
    for (auto& region : m_regions)
        if (region)
            region->Undo();
}

void MultiUndoManager::Redo()
{
    for (auto& region : m_regions)
        if (region)
            region->Redo();
}

bool MultiUndoManager::CanUndo() const
{
    // All regions step together, so the first one answers for them.
    return m_regions[0] && m_regions[0]->CanUndo();
}

bool MultiUndoManager::CanRedo() const
{
    return m_regions[0] && m_regions[0]->CanRedo();
}
