// A ring-buffer queue that doubles when full: mode ids, live items and laid blocks.
#pragma once

#include <vector>

template <class T>
class MyQueue {
public:
    explicit MyQueue(int capacity = 8) : array_(static_cast<size_t>(capacity < 1 ? 1 : capacity)) {}

    int Count() const { return size_; }
    int Capacity() const { return static_cast<int>(array_.size()); }

    void Enqueue(const T& item) {
        if (size_ == Capacity()) Grow();
        array_[static_cast<size_t>(tail_)] = item;
        tail_ = (tail_ + 1) % Capacity();
        ++size_;
    }
    // The oldest element; the caller makes sure the queue is not empty (an empty queue hands
    // back the cleared slot).
    T Dequeue() {
        if (size_ == 0) return T{};
        T item = array_[static_cast<size_t>(head_)];
        array_[static_cast<size_t>(head_)] = T{};
        head_ = (head_ + 1) % Capacity();
        --size_;
        return item;
    }
    // The oldest element without removing it; the cleared slot when empty.
    T Top() const { return array_[static_cast<size_t>(head_)]; }
    // The element i places after the head.
    T CheckObj(int i) const { return array_[static_cast<size_t>((head_ + i) % Capacity())]; }
    void Clear() {
        for (int i = 0; i < size_; ++i) array_[static_cast<size_t>((head_ + i) % Capacity())] = T{};
        head_ = tail_ = size_ = 0;
    }

private:
    // Copies the elements in order to a twice-as-large array starting at slot 0.
    void Grow() {
        std::vector<T> bigger(array_.size() * 2);
        for (int i = 0; i < size_; ++i) bigger[static_cast<size_t>(i)] = array_[static_cast<size_t>((head_ + i) % Capacity())];
        array_ = std::move(bigger);
        head_ = 0;
        tail_ = size_ % Capacity();
    }

    std::vector<T> array_;
    int head_ = 0;
    int tail_ = 0;
    int size_ = 0;
};
