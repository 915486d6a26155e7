// Stub: replaced by the allocation tracker.
