// Filled in by the serial layer.
