#pragma once
// The main-menu scene started headless with a preferences file of its own, so each test sees a fresh
// install (or the state it writes) and can start the program again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/runtime/Runtime.h"

namespace vantortest {

class MenuFixture : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<engine::Runtime> runtime;

    void SetUp() override;
    void TearDown() override;

    // Starts the program with the main menu (again): a new runtime that reads the preferences file anew.
    void StartMenu();
    // Ends the program as quitting does: the preferences are written and forgotten.
    void StopProgram();
    void Frames(int n);
    engine::GameObject* Find(const std::string& path) const;
    template <class T> T* Get(const std::string& path) const {
        engine::GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    bool Shown(const std::string& path) const;
};

}  // namespace vantortest
