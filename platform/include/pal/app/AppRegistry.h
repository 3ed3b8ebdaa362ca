#pragma once
// Small persistent values of the application (a text file on the device, "/Home/AppRegistry.ini").
// Get of a missing key fails with E_OBJ_NOT_FOUND (the out value is left); Add of an existing key
// fails with E_ALREADY_EXIST; Set of a missing key with E_OBJ_NOT_FOUND. Nothing is written before
// Save.
#include <map>

#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::app {

class AppRegistry {
public:
    AppRegistry() = default;
    result Add(const pal::base::String& key, int value);
    result Add(const pal::base::String& key, const pal::base::String& value);
    result Add(const pal::base::String& key, double value);
    result Set(const pal::base::String& key, int value);
    result Set(const pal::base::String& key, const pal::base::String& value);
    result Set(const pal::base::String& key, double value);
    result Get(const pal::base::String& key, int& value) const;
    result Get(const pal::base::String& key, pal::base::String& value) const;
    result Get(const pal::base::String& key, double& value) const;
    result Remove(const pal::base::String& key);
    result Save();
    // Reads the saved values again (the layer does this at start-up).
    result Load();

private:
    struct Value {
        enum Kind { INT, TEXT, REAL } kind = INT;
        pal::base::String text;  // the value as written in the file
    };
    result Put(const pal::base::String& key, Value value, bool mustExist, bool mustBeNew);
    std::map<pal::base::String, Value> m_values;
};

}  // namespace pal::app
