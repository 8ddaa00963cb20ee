#pragma once
// A store of named string values that outlive a run (the postfix sequence).

#include <optional>
#include <string>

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
};

}  // namespace lorvane
