// refuse-calls: runs a command under a seccomp filter that answers every
// system call Linux 3.10 did not have with one error, as an older kernel
// (ENOSYS) or a container's filter (EPERM) would.
//
//     refuse-calls --list                  the calls refused, with the
//                                          Linux version that brought each
//     refuse-calls ENOSYS|EPERM COMMAND [ARGUMENT...]
//
// The filter is a BPF program of its own: the calls of the machine this is
// built for, by the numbers in its <sys/syscall.h>; a call this machine's
// headers do not know is left out of the list.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct NewCall {
    const char* name;
    long number;
    const char* since;
};

#define CALL(name, since) {#name, SYS_##name, since},

// Every system call Linux brought after 3.10 (June 2013), as far as this
// machine's headers know them.
// clang-format off
const NewCall NEW_CALLS[] = {
#ifdef SYS_sched_setattr
    CALL(sched_setattr, "3.14") CALL(sched_getattr, "3.14")
#endif
#ifdef SYS_renameat2
    CALL(renameat2, "3.15")
#endif
#ifdef SYS_seccomp
    CALL(seccomp, "3.17")
#endif
#ifdef SYS_getrandom
    CALL(getrandom, "3.17")
#endif
#ifdef SYS_memfd_create
    CALL(memfd_create, "3.17")
#endif
#ifdef SYS_kexec_file_load
    CALL(kexec_file_load, "3.17")
#endif
#ifdef SYS_bpf
    CALL(bpf, "3.18")
#endif
#ifdef SYS_execveat
    CALL(execveat, "3.19")
#endif
#ifdef SYS_userfaultfd
    CALL(userfaultfd, "4.3")
#endif
#ifdef SYS_membarrier
    CALL(membarrier, "4.3")
#endif
#ifdef SYS_mlock2
    CALL(mlock2, "4.4")
#endif
#ifdef SYS_copy_file_range
    CALL(copy_file_range, "4.5")
#endif
#ifdef SYS_preadv2
    CALL(preadv2, "4.6") CALL(pwritev2, "4.6")
#endif
#ifdef SYS_pkey_mprotect
    CALL(pkey_mprotect, "4.9") CALL(pkey_alloc, "4.9") CALL(pkey_free, "4.9")
#endif
#ifdef SYS_statx
    CALL(statx, "4.11")
#endif
#ifdef SYS_io_pgetevents
    CALL(io_pgetevents, "4.18")
#endif
#ifdef SYS_rseq
    CALL(rseq, "4.18")
#endif
#ifdef SYS_pidfd_send_signal
    CALL(pidfd_send_signal, "5.1")
#endif
#ifdef SYS_io_uring_setup
    CALL(io_uring_setup, "5.1") CALL(io_uring_enter, "5.1") CALL(io_uring_register, "5.1")
#endif
#ifdef SYS_open_tree
    CALL(open_tree, "5.2") CALL(move_mount, "5.2") CALL(fsopen, "5.2") CALL(fsconfig, "5.2")
    CALL(fsmount, "5.2") CALL(fspick, "5.2")
#endif
#ifdef SYS_pidfd_open
    CALL(pidfd_open, "5.3")
#endif
#ifdef SYS_clone3
    CALL(clone3, "5.3")
#endif
#ifdef SYS_openat2
    CALL(openat2, "5.6")
#endif
#ifdef SYS_pidfd_getfd
    CALL(pidfd_getfd, "5.6")
#endif
#ifdef SYS_faccessat2
    CALL(faccessat2, "5.8")
#endif
#ifdef SYS_close_range
    CALL(close_range, "5.9")
#endif
#ifdef SYS_process_madvise
    CALL(process_madvise, "5.10")
#endif
#ifdef SYS_epoll_pwait2
    CALL(epoll_pwait2, "5.11")
#endif
#ifdef SYS_mount_setattr
    CALL(mount_setattr, "5.12")
#endif
#ifdef SYS_landlock_create_ruleset
    CALL(landlock_create_ruleset, "5.13") CALL(landlock_add_rule, "5.13") CALL(landlock_restrict_self, "5.13")
#endif
#ifdef SYS_quotactl_fd
    CALL(quotactl_fd, "5.14")
#endif
#ifdef SYS_memfd_secret
    CALL(memfd_secret, "5.14")
#endif
#ifdef SYS_process_mrelease
    CALL(process_mrelease, "5.15")
#endif
#ifdef SYS_futex_waitv
    CALL(futex_waitv, "5.16")
#endif
#ifdef SYS_set_mempolicy_home_node
    CALL(set_mempolicy_home_node, "5.17")
#endif
#ifdef SYS_cachestat
    CALL(cachestat, "6.5")
#endif
#ifdef SYS_fchmodat2
    CALL(fchmodat2, "6.6")
#endif
#ifdef SYS_map_shadow_stack
    CALL(map_shadow_stack, "6.6")
#endif
#ifdef SYS_futex_wake
    CALL(futex_wake, "6.7") CALL(futex_wait, "6.7") CALL(futex_requeue, "6.7")
#endif
#ifdef SYS_statmount
    CALL(statmount, "6.8") CALL(listmount, "6.8")
#endif
#ifdef SYS_lsm_get_self_attr
    CALL(lsm_get_self_attr, "6.8") CALL(lsm_set_self_attr, "6.8") CALL(lsm_list_modules, "6.8")
#endif
#ifdef SYS_mseal
    CALL(mseal, "6.10")
#endif
};
// clang-format on

#if defined(__x86_64__)
constexpr unsigned THIS_MACHINE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned THIS_MACHINE = AUDIT_ARCH_AARCH64;
#endif

sock_filter Statement(unsigned short code, unsigned value) { return BPF_STMT(code, value); }

sock_filter Jump(unsigned short code, unsigned value, unsigned char ifTrue, unsigned char ifFalse) {
    return BPF_JUMP(code, value, ifTrue, ifFalse);
}

// Calls of another machine's numbering (a 32-bit program) are let through
// unread: the programs run here are of this machine.
std::vector<sock_filter> Filter(int error) {
    std::vector<sock_filter> program;
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, THIS_MACHINE, 1, 0));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    for (const NewCall& call : NEW_CALLS) {
        program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call.number), 0, 1));
        program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xffff)));
    }
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return program;
}

int Usage() {
    std::fprintf(stderr, "usage: refuse-calls --list | refuse-calls ENOSYS|EPERM COMMAND [ARGUMENT...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const NewCall& call : NEW_CALLS) std::printf("%s %s\n", call.name, call.since);
        return 0;
    }
    if (argc < 3) return Usage();
    int error = std::strcmp(argv[1], "ENOSYS") == 0 ? ENOSYS : std::strcmp(argv[1], "EPERM") == 0 ? EPERM : 0;
    if (error == 0) return Usage();
    std::vector<sock_filter> program = Filter(error);
    sock_fprog filter = {static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        std::fprintf(stderr, "refuse-calls: cannot set the filter: %s\n", std::strerror(errno));
        return 77;
    }
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "refuse-calls: cannot run %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
