#pragma once
// A store of named string values that outlive a run: the postfix sequence,
// and what the windows remember (their places, the boards loaded last).

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lorvane {

class ValueStore {
  public:
    virtual ~ValueStore() = default;
    // The value, or nothing when it is not there. Throws Error
    // ("Invalid data type for '%s'") when it is there but not a string.
    virtual std::optional<std::string> readString(const std::string& name) = 0;
    // Throws Error ("Failed to set data for '%s'") when it cannot be stored.
    virtual void writeString(const std::string& name, const std::string& value) = 0;
    // Removes the value; one that is not there is no error. Throws Error.
    virtual void remove(const std::string& name) = 0;

    // The same for values of any characters, held in UTF-8 (file paths).
    // A store that keeps bytes as they are needs nothing more.
    virtual std::optional<std::string> readText(const std::string& name) {
        return readString(name);
    }
    // Several values at once, so that a store in a file is written once.
    virtual void writeTexts(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values)
            writeString(name, value);
    }
};

}  // namespace lorvane
