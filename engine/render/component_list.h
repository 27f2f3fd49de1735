// A process-wide list of components of one type (all worlds), in the order they joined,
// so the render system walks those instead of every entity. Cameras, lights, renderers
// and animators are listed while enabled; follow cameras for their whole life.
#pragma once

#include <algorithm>
#include <vector>

namespace fl {

template <class T>
class ComponentList {
public:
    void Add(T* item) {
        if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    void Remove(T* item) { items.erase(std::remove(items.begin(), items.end(), item), items.end()); }
    const std::vector<T*>& Items() const { return items; }

private:
    std::vector<T*> items;
};

}  // namespace fl
