// Random 64-bit values from a fixed seed (xorshift64), so that a run can be made again as it was.
export function xorshift64(seed) {
  let state = BigInt.asUintN(64, seed);
  return () => {
    state ^= (state << 13n) & 0xffffffffffffffffn;
    state ^= state >> 7n;
    state ^= (state << 17n) & 0xffffffffffffffffn;
    return state;
  };
}
