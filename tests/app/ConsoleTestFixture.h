// A private working directory, runtime directory and data directory for each test of the
// console, with its message boxes recorded and answered by the test. Afterwards the language is
// English again and the working directory is the one the test started in.
#pragma once

#include "platform/MessageBox.h"
#include "presets/Language.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

class ConsoleTestFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work_.path().toStdString());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        SetMessageBoxHook([this](const MessageBoxRequest &request) {
            boxes.push_back(request);
            return answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetCurrentLanguage(LANG_ENGLISH);
        std::filesystem::current_path(previous_);
    }

    QTemporaryDir work_, runtime_, data_;
    std::filesystem::path previous_;
    std::vector<MessageBoxRequest> boxes; // every message box asked for, in order
    int answer = IDOK;                    // what each of them answers
};
