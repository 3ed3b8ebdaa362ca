/*
 * Turns argv into a list of Strings, runs the application loop with it and frees the list once the
 * loop has ended.
 */
#include "app/OspMain.h"

#include "app/Tolvo.h"
#include "pal/base/collection/ArrayList.h"

using namespace Osp::Base;
using namespace Osp::Base::Collection;

namespace {
constexpr int ARGUMENTS_CAPACITY = 10;
}  // namespace

int OspMain(int argc, char* argv[])
{
    auto* args = new ArrayList();
    args->Construct(ARGUMENTS_CAPACITY);
    for (int i = 0; i < argc; ++i) {
        args->Add(new String(argv[i] != nullptr ? argv[i] : ""));
    }
    const result r = Osp::App::Application::Execute(Tolvo::CreateInstance, args, Osp::App::APP_ATTRIBUTE_DEFAULT);
    // True deletes the Strings too; deleting the list follows.
    args->RemoveAll(true);
    delete args;
    return r == E_SUCCESS ? 0 : static_cast<int>(r & 0xFFFF);
}
