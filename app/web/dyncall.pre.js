// SDL's audio calls back into the game through dynCall, which this Emscripten release leaves
// out of its output; the call goes through the function table as the library's own would.
function dynCall(sig, ptr, args) {
  return wasmTable.get(ptr).apply(null, args || []);
}
