// A test fixture that starts and ends with an empty scene, tree, history and active tables,
// every core global at its start value (ResetCoreGlobals) and no window hooks, with the error reporter
// and the status notes recording instead of printing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reset.h"
#include "edit/active.h"
#include "edit/newshape.h"
#include "scene/report.h"
#include "scene/scene.h"
#include "scene/tree.h"
#include "scene/undo.h"
#include "view/camera.h"
#include "view/view.h"

inline std::vector<std::string>& ReportedErrors() {
    static std::vector<std::string> errors;
    return errors;
}
// The detail of each reported error, beside ReportedErrors ("" for none).
inline std::vector<std::string>& ReportedDetails() {
    static std::vector<std::string> details;
    return details;
}
inline std::vector<std::string>& ReportedNotes() {
    static std::vector<std::string> notes;
    return notes;
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        SetErrorReporter(nullptr);
        SetStatusReporter(nullptr);
    }
    static void Reset() {
        undosensitivity = nullptr;
        treemirror = TreeMirror{};
        drawinghooks = DrawingHooks{};
        ResetCoreGlobals();
        ReportedErrors().clear();
        ReportedDetails().clear();
        SetErrorReporter([](const char* message, const char* detail) {
            ReportedErrors().push_back(message);
            ReportedDetails().push_back(detail);
        });
        ReportedNotes().clear();
        SetStatusReporter([](const char* message) { ReportedNotes().push_back(message); });
    }
};
