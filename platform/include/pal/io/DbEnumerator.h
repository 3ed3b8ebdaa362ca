#pragma once
// The rows of one execution of a query. Positioned before the first row: MoveNext() gives
// E_SUCCESS while a row is current, E_OUT_OF_RANGE after the last, a failure on an error.
// Values are converted as SQLite converts them; NULL reads as 0, empty text or the default
// DateTime. GetDateTimeAt reads the text DateTime::ToString writes and fails on other text.
// A column index outside the row fails with E_INVALID_ARG; reading with no current row fails
// with E_INVALID_STATE. Executing the statement again invalidates this enumerator.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::base { class DateTime; }

namespace pal::io {

class DbEnumerator : public pal::base::Object {
public:
    ~DbEnumerator() override;
    DbEnumerator(const DbEnumerator&) = delete;
    DbEnumerator& operator=(const DbEnumerator&) = delete;

    result MoveNext();
    // Runs the query again from the start, with the same bindings.
    result Reset();
    int GetColumnCount() const;

    result GetIntAt(int columnIndex, int& value) const;
    result GetInt64At(int columnIndex, long long& value) const;
    result GetDoubleAt(int columnIndex, double& value) const;
    result GetStringAt(int columnIndex, pal::base::String& value) const;
    result GetDateTimeAt(int columnIndex, pal::base::DateTime& value) const;

    struct State;
    explicit DbEnumerator(std::unique_ptr<State> state);

private:
    [[nodiscard]] result CheckColumn(int columnIndex) const;

    std::unique_ptr<State> m_state;
};

}  // namespace pal::io
