# Sourced by the bench scripts that measure a program among busy interfaces.
#
#   add_bench_veths NS   brings up the loopback of the network namespace NS
#                        and four veth pairs inside it; sets `veths` to the
#                        eight names, for traffic_gen to keep busy
add_bench_veths() {
    local ns=$1 i veth
    ip -n "$ns" link set lo up
    veths=()
    for i in 0 2 4 6; do
        ip -n "$ns" link add "vb$i" type veth peer name "vb$((i + 1))"
        veths+=("vb$i" "vb$((i + 1))")
    done
    for veth in "${veths[@]}"; do ip -n "$ns" link set "$veth" up; done
}
