// The coroutine library types under one name. The browser build's standard library (libc++
// 14) has them only as <experimental/coroutine>, in std::experimental.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace fl::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace fl::coro
#else
#include <experimental/coroutine>
namespace fl::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace fl::coro
#endif
