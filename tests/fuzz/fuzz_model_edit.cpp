// The model's editing operations on an arbitrary image: the first 4096 bytes are the image
// (as a dialog or a crafted file may leave it), the rest a sequence of edits as the windows
// call them. No edit may touch memory outside the model; a refused move changes nothing;
// undo followed by redo comes back to the same image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"

namespace {

// The edits write through this pointer straight into the image. It is computed without a range
// check, so the slot has to come from Slot or a modulus, not from AnySlot.
DeviceRecord* SlotRecord(OASiKonfiguration& model, int slot)
{
    return reinterpret_cast<DeviceRecord*>(model.Image().data() + image::kDeviceTable + slot * image::kRecordSize);
}

// Mostly valid slots, now and then one outside the table.
int AnySlot(fuzz::Input& in) { return in.Range(-2, image::kSlots + 1); }
// For operations that take a record pointer, where an outside slot would make the test itself
// point past the table.
int Slot(fuzz::Input& in) { return in.Range(0, image::kSlots - 1); }
// Link values: system signals, device indices and the values no link may hold.
int LinkValue(fuzz::Input& in) { return in.Range(-1, 256); }

// Copies only as many bytes as the input still gave; the rest stay zero from the initialiser. With
// three bytes left, the record is those three followed by zeros.
DeviceRecord AnyRecord(fuzz::Input& in)
{
    DeviceRecord record{};
    const std::string_view bytes = in.Bytes(sizeof record.bytes);
    std::memcpy(record.bytes, bytes.data(), bytes.size());
    return record;
}

// Filled the same way as AnyRecord, with the bytes taken raw, so a name need not be well formed.
DeviceNameRecord AnyName(fuzz::Input& in)
{
    DeviceNameRecord name{};
    const std::string_view bytes = in.Bytes(sizeof name.bytes);
    std::memcpy(name.bytes, bytes.data(), bytes.size());
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    RecordingHost host;
    asi::MonitorStatus status;
    OASiKonfiguration model(&host, status);
    // An input shorter than the image overwrites only its start; the remaining bytes stay as the
    // constructor left them.
    const std::string_view image = in.Bytes(image::kSize);
    std::memcpy(model.Image().data(), image.data(), image.size());
    // One input flag decides, so edits run both on a slave table exactly as the input had it and
    // on a rebuilt one.
    if (in.Bool())
        model.RebuildSlaveTable();
    // The copy above went past the model's own methods, so this is called before the first edit.
    model.RefreshOutputSettings();

    int steps = 0;
    // Each turn takes at least the selector byte, so the input runs out in the end; the counter
    // stops longer ones after 199 edits.
    while (!in.Empty() && ++steps < 200) {
        // The modulus must equal the number of cases: 0 to 33 are all handled, and a case 34 would
        // not be reached until it is raised. Raising it also changes which edits existing inputs
        // stand for.
        switch (in.Byte() % 34) {
        case 0: {
            // Drawn in separate statements because the order in which call arguments are evaluated
            // is not fixed; this way the same bytes give the same edit with any compiler.
            const DeviceRecord record = AnyRecord(in);
            const DeviceNameRecord name = AnyName(in);
            int slot = AnySlot(in);
            model.InsertDevice(record, name, slot);
            break;
        }
        case 1: {
            const DeviceRecord record = AnyRecord(in);
            const DeviceNameRecord name = AnyName(in);
            model.ReplaceDevice(record, name, AnySlot(in));
            break;
        }
        case 2: model.DeleteDevice(SlotRecord(model, Slot(in))); break;
        case 3: model.DeleteSlot(AnySlot(in)); break;
        case 4: model.MoveDevice(SlotRecord(model, Slot(in)), SlotRecord(model, Slot(in))); break;
        case 5: {
            // Both ends are drawn independently, so a move onto itself is tried too.
            const int from = in.Range(0, 90);
            const int to = in.Range(0, 90);
            // Holds none to four numbers, unsorted and possibly repeated, and may include the
            // slots being moved. The call gets either this list or a null pointer.
            std::vector<std::int32_t> list;
            for (int n = in.Range(0, 4); n > 0; --n)
                list.push_back(in.Range(0, 90));
            const ConfigurationImage before = model.Image();
            const bool moved = model.MoveSlot(from, to, in.Bool() ? &list : nullptr, in.Bool());
            if (!moved && model.Image() != before)
                std::abort();  // a refused move leaves the table as it was
            break;
        }
        case 6: (void)model.CanMoveDevice(SlotRecord(model, Slot(in)), SlotRecord(model, Slot(in))); break;
        case 7: (void)model.TryMoveSlot(in.Range(0, 90), in.Range(0, 90)); break;
        case 8: (void)model.ToggleActiveAt(AnySlot(in)); break;
        case 9: model.DeactivateDevice(Slot(in)); break;
        case 10: (void)model.ReactivateDevice(Slot(in)); break;
        case 11: model.UnlinkEverywhere(AnySlot(in)); break;
        case 12: model.RemoveLinkTo(SlotRecord(model, Slot(in)), LinkValue(in), in.Range(-1, 6)); break;
        case 13: model.RemoveInput(SlotRecord(model, Slot(in)), in.Range(-1, 6), in.Bool()); break;
        case 14: model.SetInput(SlotRecord(model, Slot(in)), in.Range(-1, 6), LinkValue(in)); break;
        case 15: (void)model.AddInput(SlotRecord(model, Slot(in)), LinkValue(in), in.Range(-1, 6)); break;
        case 16: model.SwapInputs(SlotRecord(model, Slot(in)), in.Range(-1, 6), in.Range(-1, 6)); break;
        case 17: model.UpdateGateInputCount(SlotRecord(model, Slot(in))); break;
        case 18: (void)model.FindNextUserOf(LinkValue(in)); break;
        // The renumber table is cleared before and the link marks after, so one renumbering does
        // not hand its leftovers to the next.
        case 19:
            model.ClearRenumberTable();
            model.RenumberLinks(AnySlot(in), in.Range(-50, 50), in.Bool());
            model.ClearLinkMarks();
            break;
        case 20: model.ShiftIndexTable(in.Range(-1, 3), AnySlot(in), AnySlot(in)); break;
        case 21: model.SwapOssds(); break;
        case 22: model.SetOutputMode(in.Range(-1, 3)); break;
        case 23: model.SetTitle(std::string(in.Text())); break;
        case 24: {
            model.SaveUndoStep();
            // Copied after SaveUndoStep, so the comparison covers the Undo and Redo pair alone and
            // not the saving itself.
            const ConfigurationImage before = model.Image();
            if (model.CanUndo()) {
                model.Undo();
                model.Redo();
                if (model.Image() != before)
                    std::abort();  // undo and redo come back to where they started
            }
            break;
        }
        // Called without asking CanUndo, so it also runs with no step stored. No Redo follows, and
        // later edits carry on from whatever image it leaves.
        case 25: model.Undo(); break;
        case 26:
            model.SetMonitorBaseAddress(in.Range(-1, 40));
            model.SetMonitorAddressCount(in.Range(-1, 40));
            break;
        case 27: model.SetIndexOffset(in.Range(-1, 300)); break;
        case 28: model.SetUserSymbolAt(AnySlot(in), in.Range(-1, 300)); break;
        case 29: model.RebuildSlaveTable(); break;
        case 30:
            // The ranges start at -1, so these setters also receive a negative number, which they
            // must take without writing outside the model.
            model.SetOutputAddress(in.Range(-1, 70));
            model.SetOutputKind(in.Range(-1, 20));
            model.SetOutputSecondCircuit(in.Bool());
            break;
        case 31: model.ClearCodeTable(in.Range(-1, 33)); break;
        case 32: (void)model.SetFunctionRange(in.Bool(), in.Bool()); break;
        case 33: {
            const DeviceRecord record = AnyRecord(in);
            (void)model.FindInsertPosition(record, AnySlot(in));
            model.CollectAddressOssds(in.Range(-1, 300), in.Range(-1, 5));
            model.UpdateDerivedFlags();
            break;
        }
        }
        // Asked after every edit, so an image left in a bad state shows up at the step that caused
        // it and not many edits later. The last query moves on by one slot each turn, starting
        // with slot 1.
        for (int slot = 0; slot < image::kSlots; slot += 5)
            (void)model.GetAddressText(slot);
        (void)model.GetRequiredRange();
        (void)model.CountInputs(SlotRecord(model, steps % image::kSlots));
    }
    return 0;
}
