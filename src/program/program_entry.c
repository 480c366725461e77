/* The images' entry point, in place of the C library's start file (Scrt1.o),
 * for images that run on every glibc from 2.17 on.
 *
 * The start file of glibc 2.34 and later hands no constructor-running
 * function to __libc_start_main and leaves the program's constructors to the
 * C library, which older glibc does not do. This one hands over
 * `RunProgramConstructors`, as start files did before: every glibc calls it,
 * and then runs none of the program's constructors itself. The program's
 * preinit array is run by the dynamic loader, its destructors by the loader
 * at exit, on every glibc alike.
 *
 * It is compiled on its own into a file named Scrt1.o that the compiler
 * finds first (-B). */
#include <stddef.h>

typedef void (*Constructor)(int, char**, char**);

extern Constructor __init_array_start[] __attribute__((visibility("hidden")));
extern Constructor __init_array_end[] __attribute__((visibility("hidden")));
extern void _init(void);

__attribute__((used)) static void RunProgramConstructors(int argc, char** argv, char** envp) {
    _init();
    size_t count = (size_t)(__init_array_end - __init_array_start);
    for (size_t i = 0; i < count; ++i) __init_array_start[i](argc, argv, envp);
}

/* _start: the loader leaves argc, the arguments and the environment on the
 * stack and the loader's own end function in the first argument register;
 * __libc_start_main(main, argc, argv, init, fini, rtld_fini, stack_end) never
 * returns. */
#if defined(__x86_64__)
__asm__(
    ".text\n"
    ".globl _start\n"
    ".type _start, %function\n"
    "_start:\n"
    "  xorl %ebp, %ebp\n"
    "  movq %rdx, %r9\n"
    "  popq %rsi\n"
    "  movq %rsp, %rdx\n"
    "  andq $-16, %rsp\n"
    "  pushq %rax\n"
    "  pushq %rsp\n"
    "  xorl %r8d, %r8d\n"
    "  leaq RunProgramConstructors(%rip), %rcx\n"
    "  movq main@GOTPCREL(%rip), %rdi\n"
    "  call *__libc_start_main@GOTPCREL(%rip)\n"
    "  hlt\n"
    ".size _start, . - _start\n");
#elif defined(__aarch64__)
__asm__(
    ".text\n"
    ".globl _start\n"
    ".type _start, %function\n"
    "_start:\n"
    "  mov x29, #0\n"
    "  mov x30, #0\n"
    "  mov x5, x0\n"
    "  ldr x1, [sp]\n"
    "  add x2, sp, #8\n"
    "  mov x6, sp\n"
    "  adrp x0, :got:main\n"
    "  ldr x0, [x0, #:got_lo12:main]\n"
    "  adrp x3, RunProgramConstructors\n"
    "  add x3, x3, #:lo12:RunProgramConstructors\n"
    "  mov x4, #0\n"
    "  bl __libc_start_main\n"
    "  brk #0\n"
    ".size _start, . - _start\n");
#else
#error "no entry point for this machine"
#endif
