#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "ModelTestAccess.h"
#include "OASiKonfiguration.h"
#include "RecordingHost.h"
#include "UndoManager.h"
#include "UpdateManager.h"

namespace {

// A small region whose state is one number, and the ring under test over it.
struct Region {
    std::uint8_t bytes[4] = {};
    UndoManager undo{bytes, sizeof bytes};

    void Set(int value)
    {
        bytes[0] = static_cast<std::uint8_t>(value);
        bytes[1] = static_cast<std::uint8_t>(value >> 8);
    }
    int Get() const { return bytes[0] | bytes[1] << 8; }
    void Record(int value)
    {
        Set(value);
        undo.SaveStep();
    }
};

// What the ring must behave like: a list of at most 256 states and a position in it.
struct ReferenceHistory {
    std::deque<int> states;
    std::size_t current = 0;

    void Save(int value)
    {
        if (!states.empty())
            states.erase(states.begin() + static_cast<long>(current) + 1, states.end());
        states.push_back(value);
        if (states.size() > 256)
            states.pop_front();
        current = states.size() - 1;
    }
    void Undo()
    {
        if (current > 0)
            --current;
    }
    void Redo()
    {
        if (current + 1 < states.size())
            ++current;
    }
    bool CanUndo() const { return current > 0; }
    bool CanRedo() const { return current + 1 < states.size(); }
};

}  // namespace

TEST(ModelUndoRing, FirstStepsAndRedoCut)
{
    Region r;
    EXPECT_FALSE(r.undo.CanUndo());
    EXPECT_FALSE(r.undo.CanRedo());
    EXPECT_TRUE(r.undo.Changed());  // nothing recorded yet
    r.Set(5);
    r.undo.Undo();                  // an empty ring does nothing
    r.undo.Redo();
    EXPECT_EQ(r.Get(), 5);

    r.Record(1);
    EXPECT_FALSE(r.undo.CanUndo());
    EXPECT_FALSE(r.undo.CanRedo());
    EXPECT_FALSE(r.undo.Changed());

    r.Record(2);
    EXPECT_TRUE(r.undo.CanUndo());
    r.undo.Undo();
    EXPECT_EQ(r.Get(), 1);
    EXPECT_TRUE(r.undo.CanRedo());
    EXPECT_FALSE(r.undo.CanUndo());
    r.undo.Undo();  // at the oldest: stays
    EXPECT_EQ(r.Get(), 1);
    r.undo.Redo();
    EXPECT_EQ(r.Get(), 2);
    EXPECT_FALSE(r.undo.CanRedo());

    r.undo.Undo();
    r.Record(3);  // the undone state 2 is gone
    EXPECT_FALSE(r.undo.CanRedo());
    r.undo.Redo();
    EXPECT_EQ(r.Get(), 3);
    r.undo.Undo();
    EXPECT_EQ(r.Get(), 1);

    r.Set(9);
    EXPECT_TRUE(r.undo.Changed());
    r.undo.Clear();
    EXPECT_FALSE(r.undo.CanUndo());
    EXPECT_FALSE(r.undo.CanRedo());
    EXPECT_TRUE(r.undo.Changed());

    // One step after Clear is the oldest state again: nothing before it, nothing after it.
    r.Record(4);
    EXPECT_FALSE(r.undo.CanUndo());
    EXPECT_FALSE(r.undo.CanRedo());
    r.undo.Undo();
    EXPECT_EQ(r.Get(), 4);
    r.Record(5);
    r.undo.Undo();
    EXPECT_EQ(r.Get(), 4);
    EXPECT_FALSE(r.undo.CanUndo());
}

TEST(ModelUndoRing, WrapAroundKeepsTheLast256States)
{
    Region r;
    for (int state = 0; state < 300; ++state)
        r.Record(state);
    EXPECT_FALSE(r.undo.CanRedo());
    r.undo.Redo();  // at the newest state of a full ring: stays
    EXPECT_EQ(r.Get(), 299);

    int undone = 0;
    while (r.undo.CanUndo()) {
        r.undo.Undo();
        ++undone;
        ASSERT_EQ(r.Get(), 299 - undone);
    }
    EXPECT_EQ(undone, 255);
    EXPECT_EQ(r.Get(), 44);  // the oldest reachable state
    r.undo.Undo();
    EXPECT_EQ(r.Get(), 44);

    // Back to the newest, then undo a few and record new steps over the cut history.
    while (r.undo.CanRedo())
        r.undo.Redo();
    EXPECT_EQ(r.Get(), 299);
    for (int i = 0; i < 10; ++i)
        r.undo.Undo();
    EXPECT_EQ(r.Get(), 289);
    for (int state = 1000; state < 1020; ++state)
        r.Record(state);
    EXPECT_FALSE(r.undo.CanRedo());
    r.undo.Redo();
    EXPECT_EQ(r.Get(), 1019);

    // 44..289 and the 20 new states are 266: the ten oldest were pushed out.
    int steps = 0;
    while (r.undo.CanUndo()) {
        r.undo.Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 255);
    EXPECT_EQ(r.Get(), 54);
    while (r.undo.CanRedo())
        r.undo.Redo();
    EXPECT_EQ(r.Get(), 1019);
}

TEST(ModelUndoRing, BehavesLikeABoundedHistory)
{
    std::mt19937 random(20261231);
    Region r;
    ReferenceHistory reference;
    int next = 0;
    for (int op = 0; op < 20000; ++op) {
        const int choice = static_cast<int>(random() % 10);
        if (choice < 5 || reference.states.empty()) {
            r.Record(++next);
            reference.Save(next);
        } else if (choice < 8) {
            r.undo.Undo();
            reference.Undo();
        } else {
            r.undo.Redo();
            reference.Redo();
        }
        ASSERT_EQ(r.Get(), reference.states[reference.current]) << "op " << op;
        ASSERT_EQ(r.undo.CanUndo(), reference.CanUndo()) << "op " << op;
        ASSERT_EQ(r.undo.CanRedo(), reference.CanRedo()) << "op " << op;
    }
}

TEST(ModelMultiUndo, RegionsStepTogether)
{
    MultiUndoManager none;
    EXPECT_FALSE(none.CanUndo());
    EXPECT_FALSE(none.CanRedo());
    EXPECT_FALSE(none.AnyChanged());
    none.SaveIfChanged();
    none.Undo();

    std::uint8_t big[64] = {};
    std::uint8_t flag = 0;
    MultiUndoManager undo;
    undo.AddRegion(big, sizeof big);
    undo.AddRegion(&flag, 1);
    EXPECT_TRUE(undo.AnyChanged());
    undo.SaveIfChanged();
    EXPECT_FALSE(undo.AnyChanged());
    undo.SaveIfChanged();  // nothing changed: no step
    EXPECT_FALSE(undo.CanUndo());

    flag = 1;  // a change in the second region alone is a step of both
    EXPECT_TRUE(undo.AnyChanged());
    undo.SaveIfChanged();
    EXPECT_TRUE(undo.CanUndo());
    big[10] = 7;
    undo.SaveIfChanged();

    undo.Undo();
    EXPECT_EQ(big[10], 0);
    EXPECT_EQ(flag, 1);
    undo.Undo();
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_TRUE(undo.CanRedo());
    undo.Redo();
    undo.Redo();
    EXPECT_EQ(big[10], 7);
    EXPECT_EQ(flag, 1);

    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_TRUE(undo.AnyChanged());

    // More regions than there are places: the extra ones are not taken, nothing breaks.
    MultiUndoManager full;
    std::uint8_t bytes[300] = {};
    for (auto& byte : bytes)
        full.AddRegion(&byte, 1);
    full.SaveIfChanged();
    bytes[299] = 1;  // beyond the 256 registered regions
    EXPECT_FALSE(full.AnyChanged());
    bytes[255] = 1;
    EXPECT_TRUE(full.AnyChanged());
}

TEST(ModelUndo, StepsOnlyWhenSomethingChanged)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, false));
    model.SaveUndoStep();
    EXPECT_FALSE(model.CanUndo());

    model.Image()[600] = 1;
    model.SaveUndoStep();
    EXPECT_TRUE(model.CanUndo());
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(true, false));

    // The function-range flag alone is a step, and undo brings it back.
    OASiKonfigurationTestAccess::SetEnhancedRange(model, false);
    model.SaveUndoStep();
    model.Undo();
    EXPECT_TRUE(model.IsEnhancedRange());
    EXPECT_EQ(model.Image()[600], 1);
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(true, true));
    model.Redo();
    EXPECT_FALSE(model.IsEnhancedRange());
    model.Undo();
    model.Undo();
    EXPECT_EQ(model.Image()[600], 0);
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, true));

    // Saving starts the history again from the saved state.
    model.Redo();
    model.MarkSaved();
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.CanRedo());
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, false));
}

TEST(ModelUndo, SuspendedUndoDoesNothingButClear)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    model.Image()[600] = 1;
    model.SaveUndoStep();
    model.Image()[601] = 1;
    model.SaveUndoStep();
    model.Undo();
    const ConfigurationImage before = model.Image();

    model.SetUndoSuspended(true);
    const auto calls = host.undoCommands.size();
    model.Image()[602] = 1;
    model.SaveUndoStep();
    model.Undo();
    model.Redo();
    EXPECT_EQ(host.undoCommands.size(), calls);
    EXPECT_EQ(model.Image()[602], 1);
    model.Image()[602] = 0;
    EXPECT_EQ(model.Image(), before);
    EXPECT_TRUE(model.CanUndo());
    EXPECT_TRUE(model.CanRedo());

    model.ClearUndo();
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.CanRedo());
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, false));
    model.SetUndoSuspended(false);
    model.SaveUndoStep();  // a cleared history takes the next step as its first
    model.Image()[603] = 1;
    model.SaveUndoStep();
    EXPECT_TRUE(model.CanUndo());
}

TEST(ModelUndo, DiagnosisDisablesTheCommands)
{
    RecordingHost host;
    OASiKonfiguration model(&host);
    model.Image()[600] = 1;
    model.SaveUndoStep();
    model.Image()[601] = 1;
    model.SaveUndoStep();
    model.Undo();
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(true, true));
    host.diagnoseTicked = true;
    model.UpdateUndoCommands();
    EXPECT_EQ(host.undoCommands.back(), std::make_pair(false, false));
    EXPECT_TRUE(model.CanUndo());  // the history itself is kept

    OASiKonfiguration silent;  // no host: works without telling anyone
    silent.Image()[600] = 1;
    silent.SaveUndoStep();
    silent.Undo();
    EXPECT_EQ(silent.Image()[600], 0);
}

TEST(ModelUpdateManager, ReportsModeAndRangeChanges)
{
    OASiKonfiguration model;
    UpdateManager update(&model);
    EXPECT_FALSE(update.Changed(false));  // all values 0 at construction
    update.Update();
    EXPECT_TRUE(update.Changed(false));   // mode 1 and enhanced range against 0, 0
    EXPECT_FALSE(update.Changed(true));
    update.Accept();
    EXPECT_FALSE(update.Changed(false));

    model.Image()[16] = 2;
    EXPECT_FALSE(update.Changed(false));  // only Update takes the model's values
    update.Update();
    EXPECT_TRUE(update.Changed(false));
    EXPECT_FALSE(update.Changed(true));
    update.Accept();
    EXPECT_FALSE(update.Changed(false));

    OASiKonfigurationTestAccess::SetEnhancedRange(model, false);
    update.Update();
    EXPECT_TRUE(update.Changed(false));
    update.Accept();
    update.Update();
    EXPECT_FALSE(update.Changed(false));
}
