/*
 * Gives the class its own operator new and delete, plain and aligned, each forwarding to the
 * matching global one.
 */
#include "CEBShareable.h"

CEBShareable::~CEBShareable() = default;

void *CEBShareable::operator new(std::size_t size) { return ::operator new(size); }

void CEBShareable::operator delete(void *p) noexcept { ::operator delete(p); }

void *CEBShareable::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void CEBShareable::operator delete(void *p, std::align_val_t align) noexcept { ::operator delete(p, align); }
