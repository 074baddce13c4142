// The floor's loops for one op set, `ops`, with `chains` independent chains: included
// once in each unit's target region, inside a namespace of that unit's that names both,
// so that each unit's loops are compiled for it; no include guard for that reason.
//
// Every loop over the chains is unrolled, so that no chain is an element of an array in
// memory, and the empty asm after each operation keeps its result in a vector register
// as it is, so that the compiler neither merges the operations nor drops the work:
// codegen.floor_loops_in_registers checks that the rounds touch no memory. Each loop
// returns lane 0 of the chains' sum, so that the work is used.

using vector = ops::vector;

PRIMI_INLINE void in_register(vector& v)
{
    __asm__ volatile("" : "+v"(v));
}

// Chain v starts from seed + v, so that no two are alike.
PRIMI_INLINE void start_chains(vector (&chain)[chains], std::uint32_t seed)
{
    PRIMI_UNROLL(16)
    for (int v = 0; v < chains; ++v)
        chain[v] = ops::splat(seed + static_cast<std::uint32_t>(v));
}

PRIMI_INLINE std::uint32_t first_lane_of_sum(const vector (&chain)[chains])
{
    vector sum = chain[0];
    PRIMI_UNROLL(16)
    for (int v = 1; v < chains; ++v)
        sum = ops::add(sum, chain[v]);
    std::uint32_t first_lane = 0;
    std::memcpy(&first_lane, &sum, sizeof first_lane);
    return first_lane;
}

// `rounds` rounds of additions and minima on every chain: 3 additions, then a minimum.
[[gnu::noinline]] std::uint32_t mixed_rounds(std::uint32_t seed, long rounds)
{
    vector chain[chains];
    start_chains(chain, seed);
    const vector stride = ops::splat(seed | 1u);
    for (long round = 0; round < rounds; ++round) {
        PRIMI_UNROLL(16)
        for (int v = 0; v < chains; ++v) {
            chain[v] = ops::add(chain[v], stride);
            in_register(chain[v]);
            chain[v] = ops::add(chain[v], stride);
            in_register(chain[v]);
            chain[v] = ops::add(chain[v], stride);
            in_register(chain[v]);
            chain[v] = ops::low(chain[v], stride);
            in_register(chain[v]);
        }
    }
    return first_lane_of_sum(chain);
}

// `rounds` rounds of 4 multiplies on every chain, by an odd factor, so that no lane
// becomes 0.
[[gnu::noinline]] std::uint32_t multiply_rounds(std::uint32_t seed, long rounds)
{
    vector chain[chains];
    start_chains(chain, seed);
    const vector factor = ops::splat(seed | 1u);
    for (long round = 0; round < rounds; ++round) {
        PRIMI_UNROLL(16)
        for (int v = 0; v < chains; ++v) {
            PRIMI_UNROLL(4)
            for (int m = 0; m < 4; ++m) {
                chain[v] = ops::mul(chain[v], factor);
                in_register(chain[v]);
            }
        }
    }
    return first_lane_of_sum(chain);
}
