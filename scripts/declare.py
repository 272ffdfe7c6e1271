"""Writes the csx layer's Xbase++ declarations of C structures from C headers.

The sizes and offsets are the compiler's: libclang parses the headers for the
32-bit Windows target and gives each record's layout. The layer computes a
layout from field types and a pack (layer/csxlayer.prg), so for every record
this finds the pack with which that computation gives the compiler's layout,
and refuses a record it cannot reproduce. Called by scripts/declare.sh.
"""
import argparse
import os
import sys

import clang.cindex as ci

ci.Config.set_library_file('/usr/lib/llvm-14/lib/libclang-14.so.1')

ARGS = ['--target=i686-w64-windows-gnu', '-nostdinc',
        '-isystem', '/usr/i686-w64-mingw32/include',
        '-isystem', '/usr/lib/gcc/i686-w64-mingw32/12-posix/include']
# windows.h brings commdlg.h, shellapi.h and winver.h; tlhelp32.h is apart.
SYSTEM_HEADERS = ['windows.h', 'tlhelp32.h']

SCALARS = {
    ci.TypeKind.CHAR_S: 'INT8', ci.TypeKind.SCHAR: 'INT8', ci.TypeKind.UCHAR: 'UINT8',
    ci.TypeKind.CHAR_U: 'UINT8', ci.TypeKind.SHORT: 'INT16', ci.TypeKind.USHORT: 'UINT16',
    ci.TypeKind.WCHAR: 'UINT16', ci.TypeKind.INT: 'INT32', ci.TypeKind.UINT: 'UINT32',
    ci.TypeKind.LONG: 'INT32', ci.TypeKind.ULONG: 'UINT32', ci.TypeKind.LONGLONG: 'INT64',
    ci.TypeKind.ULONGLONG: 'UINT64', ci.TypeKind.FLOAT: 'FLOAT', ci.TypeKind.DOUBLE: 'DOUBLE',
    ci.TypeKind.POINTER: 'PTR', ci.TypeKind.BOOL: 'UINT8', ci.TypeKind.ENUM: 'INT32',
}
SIZES = {'INT8': 1, 'UINT8': 1, 'CHAR': 1, 'INT16': 2, 'UINT16': 2, 'WCHAR': 2, 'INT32': 4,
         'UINT32': 4, 'BOOL': 4, 'FLOAT': 4, 'PTR': 4, 'INT64': 8, 'UINT64': 8, 'DOUBLE': 8}


class Refused(Exception):
    pass


def typedef_names(t):
    """The typedef names a field's type goes through, outermost first."""
    names = []
    while t.kind in (ci.TypeKind.TYPEDEF, ci.TypeKind.ELABORATED):
        if t.kind == ci.TypeKind.TYPEDEF:
            names.append(t.get_typedef_name())
            t = t.get_declaration().underlying_typedef_type
        else:
            t = t.get_named_type()
    return names


def scalar(t, where):
    names = typedef_names(t)
    canon = t.get_canonical()
    if ('BOOL' in names or 'WINBOOL' in names) and canon.kind == ci.TypeKind.INT:
        return 'BOOL'
    if canon.kind == ci.TypeKind.ENUM:
        return 'INT32' if canon.get_size() == 4 else None
    kind = SCALARS.get(canon.kind)
    if kind is None:
        raise Refused(f'{where}: the C type {t.spelling} has no field type in the layer')
    return kind


class Layout:
    """A record as the layer will declare it, with the layout the layer computes."""

    def __init__(self, name, union, pack, fields, size, align):
        self.name, self.union, self.pack = name, union, pack
        self.fields, self.size, self.align = fields, size, align


def compute(fields, union, pack):
    """The layer's layout rule: offsets, size and alignment for a pack (0: natural)."""
    offset, size, align, offsets = 0, 0, 1, []
    for _name, _kind, fsize, falign in fields:
        a = min(falign, pack) if pack else falign
        align = max(align, a)
        if union:
            offsets.append(0)
            size = max(size, fsize)
        else:
            offset = (offset + a - 1) // a * a
            offsets.append(offset)
            offset += fsize
            size = offset
    size = (size + align - 1) // align * align
    return offsets, size, align


class Writer:
    def __init__(self, tu, function):
        self.function = function
        self.records = {}  # record USR -> name it is declared by
        self.order = []  # (name, Layout), dependencies first
        self.done = set()
        for c in tu.cursor.get_children():
            if c.kind == ci.CursorKind.TYPEDEF_DECL:
                canon = c.underlying_typedef_type.get_canonical()
                if canon.kind == ci.TypeKind.RECORD:
                    usr = canon.get_declaration().get_usr()
                    self.records.setdefault(usr, []).append(c)

    def find(self, name):
        for cursors in self.records.values():
            for c in cursors:
                if c.spelling == name:
                    return c.underlying_typedef_type.get_canonical()
        raise Refused(f'{name}: no structure or union of that name in the headers')

    def name_of(self, record):
        """A named record nested in another is declared by its typedef name: the
        first of the names given, else the typedef without a leading underscore."""
        cursors = self.records.get(record.get_declaration().get_usr(), [])
        given = [c.spelling for c in cursors if c.spelling in self.wanted]
        if given:
            return given[0]
        plain = [c.spelling for c in cursors if not c.spelling.startswith('_')]
        if plain:
            return plain[0]
        return record.get_declaration().spelling

    def field(self, f, owner):
        where = f'{owner}.{f.spelling or "(anonymous)"}'
        if f.is_bitfield():
            raise Refused(f'{where}: a bit field ({f.get_bitfield_width()} bits): not supported')
        t = f.type
        count = 0
        canon = t.get_canonical()
        if canon.kind == ci.TypeKind.CONSTANTARRAY:
            count = canon.get_array_size()
            elem = t
            while elem.kind in (ci.TypeKind.TYPEDEF, ci.TypeKind.ELABORATED):
                elem = (elem.get_declaration().underlying_typedef_type
                        if elem.kind == ci.TypeKind.TYPEDEF else elem.get_named_type())
            t = elem.element_type
            canon = t.get_canonical()
            if canon.kind == ci.TypeKind.CONSTANTARRAY:
                raise Refused(f'{where}: an array of arrays: not supported')
        if canon.kind == ci.TypeKind.RECORD:
            decl = canon.get_declaration()
            if decl.is_anonymous() or not decl.spelling and not self.name_of(canon):
                inner = self.layout(canon, where)
                kind = ('inline', inner)
            else:
                name = self.name_of(canon)
                inner = self.need(name, canon)
                kind = ('named', name)
            size, align = inner.size, inner.align
        else:
            kind = scalar(t, where)
            if count and kind == 'INT8' and 'CHAR' in typedef_names(t) + [t.spelling]:
                kind = 'CHAR'
            elif count and kind == 'UINT16' and ('WCHAR' in typedef_names(t)
                                                 or canon.kind == ci.TypeKind.WCHAR):
                kind = 'WCHAR'
            elif count and kind == 'INT8' and canon.kind in (ci.TypeKind.CHAR_S,):
                kind = 'CHAR'
            size = align = SIZES[kind]
            if kind in ('INT64', 'UINT64', 'DOUBLE'):
                align = canon.get_align()
        return (f.spelling, (kind, count), size * max(count, 1), align)

    def layout(self, record, name):
        decl = record.get_declaration()
        union = decl.kind == ci.CursorKind.UNION_DECL
        fields = [self.field(f, name) for f in record.get_fields()]
        if not fields:
            raise Refused(f'{name}: a structure without fields')
        want = [f.get_field_offsetof() // 8 for f in record.get_fields()]
        for pack in (0, 4, 2, 1):
            offsets, size, align = compute(fields, union, pack)
            if (offsets, size, align) == (want, record.get_size(), record.get_align()):
                return Layout(name, union, pack, fields, size, align)
        raise Refused(f'{name}: no pack of 1, 2, 4 or 8 gives the compiler\'s layout')

    def need(self, name, record=None):
        if name not in self.done:
            self.done.add(name)
            lay = self.layout(record or self.find(name), name)
            self.order.append((name, lay))
        return next(lay for n, lay in self.order if n == name)

    def write(self, names, out, command):
        self.wanted = names
        for name in names:
            self.need(name)
        w = out.write
        w('// Declarations for the csx structure layer (docs/layer.md), written by\n')
        w(f'// {command}\n')
        w('// from the compiler\'s record layouts: remake them with that command, never by hand.\n\n')
        w(f'// {self.function}( cName ) -> aDeclaration of a structure named here, made once;\n')
        w('// NIL for another name.\n')
        w(f'FUNCTION {self.function}( cName )\n')
        w('   STATIC aNames := {}, aDecls := {}\n')
        w('   LOCAL nAt := AScan( aNames, {|c| c == cName } ), aDecl\n')
        w('   IF nAt > 0\n      RETURN aDecls[ nAt ]\n   ENDIF\n')
        w('   DO CASE\n')
        for name, _ in self.order:
            w(f'   CASE cName == "{name}"\n      aDecl := {self.function}_{name}()\n')
        w('   OTHERWISE\n')
        w('      RETURN NIL\n')
        w('   ENDCASE\n')
        w('   AAdd( aNames, cName )\n   AAdd( aDecls, aDecl )\nRETURN aDecl\n\n')
        w(f'// {self.function}Names() -> the names {self.function}() declares.\n')
        w(f'FUNCTION {self.function}Names()\nRETURN {{ ;\n')
        for i, (name, _) in enumerate(self.order):
            sep = ', ;' if i + 1 < len(self.order) else ' }'
            w(f'   "{name}"{sep}\n')
        for name, lay in self.order:
            w(f'\nSTATIC FUNCTION {self.function}_{name}()\nRETURN {self.declare(lay, "   ")}\n')

    def declare(self, lay, indent):
        rows = []
        for fname, (kind, count), _size, _align in lay.fields:
            if isinstance(kind, tuple) and kind[0] == 'inline':
                typ = self.declare(kind[1], indent + '   ')
            elif isinstance(kind, tuple):
                typ = f'{self.function}( "{kind[1]}" )'
            else:
                typ = f'"{kind}"'
            rows.append(f'{indent}{{ "{fname}", {typ}' + (f', {count}' if count else '') + ' }')
        name = lay.name if '.' not in lay.name else ''
        tail = f'{lay.pack}' + (', .T.' if lay.union else '')
        return (f'CsxDeclare( "{name}", {{ ;\n' + ', ;\n'.join(rows) + f' }}, {tail} )')


def main():
    p = argparse.ArgumentParser(prog='bash scripts/declare.sh',
                                description='Writes layer declarations of C structures.')
    p.add_argument('names', nargs='*', metavar='NAME')
    p.add_argument('--list', metavar='FILE', help='a file of further names, one a line')
    p.add_argument('--header', metavar='FILE',
                   help='a header of your own, read after windows.h')
    p.add_argument('--function', default='CsxWin32', metavar='NAME',
                   help='the Xbase++ function that gives the declarations (default CsxWin32)')
    a = p.parse_args()
    if a.list:
        with open(a.list) as f:
            a.names += [line.strip() for line in f if line.strip()]
    if not a.names:
        p.error('no structure named')
    text = ''.join(f'#include <{h}>\n' for h in SYSTEM_HEADERS)
    args = list(ARGS)
    if a.header:
        text += f'#include "{os.path.abspath(a.header)}"\n'
    tu = ci.Index.create().parse('declare.c', args=args, unsaved_files=[('declare.c', text)])
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    for d in errors:
        print(f'declare.sh: {d}', file=sys.stderr)
    if errors:
        return 1
    command = 'bash scripts/declare.sh ' + ' '.join(sys.argv[1:])
    try:
        Writer(tu, a.function).write(a.names, sys.stdout, command)
    except Refused as e:
        print(f'declare.sh: {e}', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
