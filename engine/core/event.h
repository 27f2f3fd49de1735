// Static events: handlers are called in subscription order, synchronously.
// A raise works on the list as it was when the raise began, so a handler may
// unsubscribe itself (or others) while it runs.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace fl {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Member handler: identified by object and member function, so it can be removed.
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Add(KeyOf(object, method), [object, method](Args... a) { (object->*method)(a...); });
    }
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        Remove(KeyOf(object, method));
    }

    // Free handler with an explicit key (any pointer the caller owns).
    void Add(const void* key, Handler handler) { Add(Key{key, {}}, std::move(handler)); }
    void Remove(const void* key) { Remove(Key{key, {}}); }

    void Raise(Args... args) {
        if (entries.empty()) return;
        auto snapshot = entries;
        for (auto& e : snapshot) e.handler(args...);
    }
    int Count() const { return static_cast<int>(entries.size()); }
    void Clear() { entries.clear(); }

private:
    struct Key {
        const void* object = nullptr;
        std::array<unsigned char, 16> method{};
        bool operator==(const Key& o) const { return object == o.object && method == o.method; }
    };
    struct Entry {
        Key key;
        Handler handler;
    };

    template <class T, class M>
    static Key KeyOf(T* object, M method) {
        static_assert(sizeof(M) <= 16, "member pointer too large");
        Key k{object, {}};
        std::memcpy(k.method.data(), &method, sizeof(M));
        return k;
    }
    void Add(Key key, Handler handler) { entries.push_back({key, std::move(handler)}); }
    void Remove(Key key) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->key == key) {
                entries.erase(it);
                return;
            }
        }
    }

    std::vector<Entry> entries;
};

}  // namespace fl
