#pragma once
// A compiled statement, made by Database::CreateStatementN. Parameter indices are 0-based.
// Bindings stay until replaced, also across executions.
#include <memory>

#include "pal/base/Object.h"
#include "pal/base/Result.h"
#include "pal/base/String.h"

namespace pal::io {

class DbStatement : public pal::base::Object {
public:
    ~DbStatement() override;
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    // E_INVALID_ARG for an index outside the statement's parameters.
    result BindInt(int index, int value);
    result BindInt64(int index, long long value);
    result BindDouble(int index, double value);
    result BindString(int index, const pal::base::String& value);
    result BindNull(int index);

    struct Handle;  // the prepared statement, shared with its enumerators
    explicit DbStatement(std::shared_ptr<Handle> handle);
    const std::shared_ptr<Handle>& GetHandle() const { return m_handle; }

private:
    std::shared_ptr<Handle> m_handle;
};

}  // namespace pal::io
