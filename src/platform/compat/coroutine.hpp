#pragma once
// The coroutine types under one name: libc++ before 14 has them only in <experimental/coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace klipso::coro {
using std::coroutine_handle;
using std::suspend_always;
} // namespace klipso::coro
#else
#include <experimental/coroutine>
namespace klipso::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
} // namespace klipso::coro
#endif
