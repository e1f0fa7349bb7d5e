// Runs a program of the project as a user would, in a folder of its own.
#pragma once

#include <map>
#include <string>

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// A fresh empty folder under the test temporary folder.
std::string FreshFolder(const std::string& name);

// Runs `program` in `folder` with the environment of the test minus every
// PCHOST variable, plus `env`; standard input is /dev/null.
RunResult RunProgram(const std::string& program, const std::string& folder,
                     const std::map<std::string, std::string>& env);

std::string ReadText(const std::string& path);
