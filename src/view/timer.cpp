// One tick of the frame timer.
#include "view/timer.h"

#include "edit/active.h"
#include "scene/scene.h"
#include "view/camera.h"
#include "view/view.h"

int runtime = 0;

void ResetTimer() { runtime = 0; }

namespace {
// Each helper returns whether it changed the byte; the caller turns that into a frame request.
template <typename T>
bool Raise(T& level) {
    if (level == 15) return false;
    level = static_cast<T>(level + 1);
    return true;
}

template <typename T>
bool Lower(T& level) {
    if (level == 0) return false;
    level = static_cast<T>(level - 1);
    return true;
}

// A fade switch: on (bit 4) counts up to 31, off counts its level down to 0.
int StepSwitchValue(int value) {
    if (value > 15 && value != 31) value++;
    if (value != 0 && value < 16) value--;
    return value;
}

bool StepSwitch(signed char& value) {
    const int next = StepSwitchValue(value);
    if (next == value) return false;
    value = static_cast<signed char>(next);
    return true;
}

bool StepHover(Active& record) {
    return record.highlighted ? Raise(record.fade) : Lower(record.fade);
}
}  // namespace

bool TimeStep() {
    ViewState& v = mainview;
    bool changed = false;
    runtime++;

    switch (v.bgshape) {
    case 0:
        changed |= Raise(v.bgcube);
        changed |= Lower(v.bgplane);
        break;
    case 1:
        changed |= Lower(v.bgcube);
        changed |= Raise(v.bgplane);
        break;
    default:
        changed |= Lower(v.bgcube);
        changed |= Lower(v.bgplane);
        break;
    }

    changed |= StepSwitch(v.gradient);
    changed |= StepSwitch(v.imagebg);
    changed |= StepSwitch(v.smallcube);
    changed |= StepSwitch(v.centerlines);

    switch (v.showmode) {
    case 0:
        changed |= Raise(v.showshape);
        changed |= Lower(v.showwire);
        break;
    case 1:
        changed |= Lower(v.showshape);
        changed |= Raise(v.showwire);
        break;
    default:
        changed |= Raise(v.showshape);
        changed |= Raise(v.showwire);
        break;
    }

    // The shapes' view copies carry the perspective divide. The background drawing rebuilds
    // them on every frame it shows the cube, the plane or the small cube, but with all of those
    // off nothing would, and the shapes would keep the strength of the fade's first step.
    if (StepSwitch(v.perspective)) {
        changed = true;
        RebuildView();
    }

    // Only the records that are highlighted or still fading; the others would not change.
    // Their fades show in the pointer's marks alone.
    bool marks = false;
    for (size_t k = 0; k < hoverlist.size();) {
        Active& record = *hoverlist[k];
        marks |= StepHover(record);
        if (record.highlighted || record.fade != 0) {
            k++;
            continue;
        }
        record.watched = 0;
        hoverlist[k] = hoverlist.back();
        hoverlist.pop_back();
    }

    for (unsigned char& s : selected) {
        const int next = (s & ~31) | StepSwitchValue(s & 31);
        if (next != s) {
            s = static_cast<unsigned char>(next);
            changed = true;
        }
    }

    if (changed) rdstate |= 1;
    if (marks) rdstate |= markframe;
    PlayCamera();
    return (rdstate & 2) == 0 && rdstate != 0;
}
