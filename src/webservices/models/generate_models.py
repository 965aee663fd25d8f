#!/usr/bin/env python3
"""Generates the C++ record classes and registration tables of the service modules.

Input: modules.list and the *.model files beside it. Output (into the build tree): one
header and one source per module, service_modules.h/.cpp listing the modules in load
order, and unlisted_fields.md naming the records declared without fields.
"""
import os
import re
import sys
import unicodedata

BUILTINS = {
    # model name: (ValueKind, storage, getter type, XML name of an array item)
    'text': ('Text', 'QString', 'const QString &', 'string'),
    'int32': ('Int32', 'qint32', 'qint32', 'int'),
    'int64': ('Int64', 'qint64', 'qint64', 'long'),
    'int16': ('Int16', 'qint16', 'qint16', 'short'),
    'uint8': ('UInt8', 'quint8', 'quint8', 'unsignedByte'),
    'double': ('Double', 'double', 'double', 'double'),
    'bool': ('Bool', 'bool', 'bool', 'boolean'),
    'decimal': ('Decimal', 'soap::TXSDecimal *', 'soap::TXSDecimal *', 'decimal'),
    'dateTime': ('DateTime', 'soap::TXSDateTime *', 'soap::TXSDateTime *', 'dateTime'),
    'variant': ('Variant', 'QVariant', 'const QVariant &', 'anyType'),
    'xml': ('Xml', 'QString', 'const QString &', None),
}
ARRAY_STORAGE = {'Text': 'QList<QString>', 'Int32': 'QList<qint32>', 'Int64': 'QList<qint64>',
                 'UInt8': 'QByteArray', 'Enum': 'QList<int>'}
CPP_KEYWORDS = {'int', 'float', 'double', 'char', 'class', 'struct', 'enum', 'union', 'default', 'delete',
                'new', 'this', 'return', 'switch', 'case', 'template', 'typename', 'namespace', 'private',
                'public', 'protected', 'register', 'signed', 'unsigned', 'short', 'long', 'bool', 'true',
                'false', 'void', 'auto', 'const', 'static', 'virtual', 'operator', 'friend', 'inline',
                'xor', 'and', 'or', 'not', 'NULL', 'TRUE', 'FALSE', 'interface', 'signals', 'slots', 'emit'}


class ModelError(Exception):
    pass


class Field:
    def __init__(self, name, tref, flags):
        self.name, self.tref = name, tref
        self.nullable = tref.endswith('?')
        if self.nullable:
            self.tref = tref[:-1]
        self.required = 'required' in flags
        self.opts = int(flags['opts']) if 'opts' in flags else None
        self.item = flags.get('item')


class Decl:
    """A type as a model file declares it."""

    def __init__(self, kind, xml, label, origin):
        self.kind, self.xml, self.label, self.origin = kind, xml, label, origin
        self.cls = self.element = self.base = None
        self.fields, self.values = [], []
        self.item_ref = self.alias_kind = None
        self.unlisted = False


class Op:
    def __init__(self, name, result):
        self.name, self.result = name, result
        self.params, self.explicit = [], []


class Interface:
    def __init__(self, name, guid, attrs):
        self.name, self.guid, self.attrs, self.ops = name, guid, attrs, []


class ModelFile:
    def __init__(self, path):
        self.path = path
        self.name = None
        self.settings = {'naming': 'plain', 'fields': 'rpc', 'itemnames': 'marked'}
        self.namespaces, self.decls, self.classes, self.interfaces, self.uses = {}, [], {}, [], []
        self.ops = []  # for an operations file
        self.declared = []  # contracts types the module holds though no known field reaches them


def tokens_to_flags(tokens):
    flags = {}
    for t in tokens:
        if '=' in t:
            k, v = t.split('=', 1)
            flags[k] = v
        else:
            flags[t] = True
    return flags


def parse(path):
    mf = ModelFile(path)
    current = None  # Decl, Interface or Op being filled
    iface = None
    for lineno, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        where = '%s:%d' % (os.path.basename(path), lineno)
        words = line.split()
        try:
            if not line.startswith(' '):
                current = iface = None
                key = words[0]
                if key in ('module', 'contracts', 'operations'):
                    mf.name = words[1]
                elif key in ('naming', 'fields', 'itemnames'):
                    mf.settings[key] = words[1]
                elif key == 'use':
                    mf.uses.append(words[1])
                elif key == 'declare':
                    mf.declared.append(words[1])
                elif key == 'namespace':
                    mf.namespaces[words[1]] = words[2]
                elif key == 'enum':
                    head, values = line.split(':', 1)
                    hw = head.split()
                    d = Decl('enum', hw[1], hw[2][1:], mf.name)
                    d.values = values.split()
                    mf.decls.append(d)
                elif key == 'alias':
                    d = Decl('alias', words[1], words[2][1:], mf.name)
                    d.alias_kind = words[3]
                    mf.decls.append(d)
                elif key == 'array':
                    of = words.index('of')
                    label = next((w[1:] for w in words[2:of] if w.startswith('@')), 'tns')
                    flags = tokens_to_flags(w for w in words[2:of] if not w.startswith('@'))
                    d = Decl('array', flags.get('xml', words[1]), label, mf.name)
                    d.cls = words[1]
                    d.item_ref = words[of + 1]
                    mf.decls.append(d)
                elif key == 'record':
                    label = next((w[1:] for w in words[2:] if w.startswith('@')), 'tns')
                    rest = [w for w in words[2:] if not w.startswith('@')]
                    d = Decl('record', words[1], label, mf.name)
                    if 'extends' in rest:
                        d.base = rest[rest.index('extends') + 1]
                    flags = tokens_to_flags(w for w in rest if w != 'extends' and w != d.base)
                    d.cls, d.element = flags.get('class'), flags.get('element')
                    d.unlisted = 'unlisted' in flags
                    mf.decls.append(d)
                    current = d
                elif key == 'class':
                    flags = tokens_to_flags(words[3:])
                    mf.classes[(words[1], words[2][1:])] = (flags['type'], flags.get('element'))
                elif key == 'interface':
                    flags = tokens_to_flags(words[3:])
                    iface = Interface(words[1], words[2].strip('{}'), flags)
                    mf.interfaces.append(iface)
                else:
                    raise ModelError('unknown statement')
            elif isinstance(current, Decl):
                tref_words = [w for w in words[1:] if '=' not in w and w != 'required']
                flags = tokens_to_flags(w for w in words[1:] if '=' in w or w == 'required')
                current.fields.append(Field(words[0], ' '.join(tref_words), flags))
            elif words[0] == 'op':
                op = Op(words[1], words[3])
                (iface.ops if iface else mf.ops).append(op)
                current = op
            elif words[0] == 'include':
                iface.ops.append(('include', words[1]))
            elif isinstance(current, Op):
                if words[0] in ('result', 'info'):
                    current.explicit.append((words[0], words[1], tokens_to_flags(words[2:])))
                else:
                    direction = 'In'
                    if words[-1] in ('inout', 'out'):
                        direction = 'InOut' if words.pop() == 'inout' else 'Out'
                    current.params.append((words[0], ' '.join(words[1:]), direction))
            else:
                raise ModelError('indented line outside a record or operation')
        except (ModelError, IndexError, KeyError, ValueError) as e:
            raise ModelError('%s: %s: %s' % (where, e, line.strip()))
    return mf


# ---------------------------------------------------------------- resolution

class Builtin:
    def __init__(self, name):
        self.name = name
        self.kind = BUILTINS[name][0]


class ArrayType:
    """An array type used by one module: declared, or implied by an 'array X' reference."""

    def __init__(self, xml, label, item, cls=None, decl=None):
        self.xml, self.label, self.item, self.cls, self.decl = xml, label, item, cls, decl
        self.kind = 'Array'


class TypeUse:
    """A declared record, enumeration or alias as one module uses it."""

    def __init__(self, decl):
        self.decl = decl
        self.cls = self.element = None
        self.kind = {'record': 'Record', 'enum': 'Enum', 'alias': None}[decl.kind]


class ElementRef:
    """A reference to the element class of a record (the Ravex HTTP bindings use them)."""

    def __init__(self, use):
        self.use = use
        self.kind = 'Record'


class Module:
    def __init__(self, name, mf, pools, op_groups):
        self.name, self.mf = name, mf
        self.pool_decls = [d for p in mf.uses for d in pools[p].decls]
        self.namespaces = dict((k, v) for p in mf.uses for k, v in pools[p].namespaces.items())
        self.namespaces.update(mf.namespaces)
        self.namespaces.setdefault('tns', 'tns')
        self.namespaces.setdefault('arrays', 'arrays')
        self.namespaces.setdefault('message', 'message')
        self.uses = {}      # id(decl) -> TypeUse
        self.arrays = {}    # key -> ArrayType
        self.order = []     # types in declaration order
        self.interfaces = []
        for it in mf.interfaces:
            ops = []
            for op in it.ops:
                if isinstance(op, tuple):
                    ops += op_groups[op[1]].ops
                else:
                    ops.append(op)
            self.interfaces.append((it, ops))
        self.own_explicit = {}
        for d in mf.decls:
            if d.kind == 'record':
                if mf.settings['naming'] == 'plain' or d.cls:
                    self.own_explicit.setdefault(d.cls or d.xml, (d, False))
                if d.element:
                    self.own_explicit.setdefault(d.element, (d, True))
            elif d.kind == 'array':
                self.own_explicit.setdefault(d.cls, (d, False))

    # -- references
    def find_decl(self, ref):
        name, _, label = ref.partition('@')
        if not label and name in self.own_explicit:
            return self.own_explicit[name]
        for scope in (self.mf.decls, self.pool_decls):
            found = [d for d in scope if d.xml == name and d.kind != 'array' and (not label or d.label == label)]
            if len(found) > 1 and not label:
                found = [d for d in found if not d.cls] or found
            if len(found) == 1:
                return found[0], False
            if len(found) > 1:
                raise ModelError('%s: ambiguous type reference %s' % (self.name, ref))
        raise ModelError('%s: unknown type %s' % (self.name, ref))

    def use(self, decl):
        key = id(decl)
        if key not in self.uses:
            u = TypeUse(decl)
            self.uses[key] = u
            self.pending.append(u)
        return self.uses[key]

    def resolve(self, tref):
        tref = tref.strip()
        if tref.startswith('array '):
            return self.array_of(self.resolve(tref[len('array '):]))
        if tref == 'stream':
            return self.implied_array('StreamBody', 'message', Builtin('uint8'))
        if tref in BUILTINS:
            return Builtin(tref)
        decl, element = self.find_decl(tref)
        if decl.kind == 'array':
            return self.declared_array(decl)
        u = self.use(decl)
        if decl.kind == 'alias':
            return u
        return ElementRef(u) if element else u

    def declared_array(self, decl):
        key = ('decl', id(decl))
        if key not in self.arrays:
            arr = ArrayType(decl.xml, decl.label, self.resolve(decl.item_ref), decl.cls, decl)
            self.arrays[key] = arr
            self.pending.append(arr)
        return self.arrays[key]

    def array_of(self, item):
        if isinstance(item, Builtin):
            return self.implied_array('ArrayOf' + BUILTINS[item.name][3], 'arrays', item)
        xml = item.decl.xml
        for d in self.mf.decls:
            if d.kind == 'array' and d.cls == 'ArrayOf' + xml:
                return self.declared_array(d)
        return self.implied_array('ArrayOf' + xml, item.decl.label, item)

    def implied_array(self, xml, label, item):
        key = (xml, label)
        if key not in self.arrays:
            arr = ArrayType(xml, label, item)
            self.arrays[key] = arr
            self.pending.append(arr)
        return self.arrays[key]

    # -- the module's types: own declarations plus what the interfaces reach
    def build(self):
        self.pending = []
        for d in self.mf.decls:
            if d.kind == 'array':
                self.declared_array(d)
            else:
                self.use(d)
        for ref in self.mf.declared:
            self.resolve(ref)
        self.op_types = []
        for it, ops in self.interfaces:
            for op in ops:
                res = None if op.result == 'none' else self.resolve(op.result)
                params = [(n, self.resolve(t.rstrip('?')), t.endswith('?'), d) for n, t, d in op.params]
                self.op_types.append((it, op, res, params))
        done = set()
        while self.pending:
            t = self.pending.pop(0)
            if id(t) in done:
                continue
            done.add(id(t))
            self.order.append(t)
            if isinstance(t, TypeUse) and t.decl.kind == 'record':
                t.base = self.resolve(t.decl.base) if t.decl.base else None
                t.fields = []
                for f in t.decl.fields:
                    t.fields.append((f, self.resolve(f.tref)))
        self.name_classes()

    def name_classes(self):
        wcf = self.mf.settings['naming'] == 'wcf'
        for t in self.order:
            if isinstance(t, ArrayType):
                exc = self.mf.classes.get((t.xml, t.label))
                t.cls = t.cls or (exc[0] if exc else t.xml)
                continue
            d = t.decl
            exc = self.mf.classes.get((d.xml, d.label))
            if d.kind != 'record':
                t.cls = exc[0] if exc else d.xml
            elif exc:
                t.cls, t.element = exc
            elif d.cls or d.element:
                t.cls, t.element = d.cls or d.xml, d.element
            elif wcf:
                t.cls, t.element = d.xml + '2', d.xml
            else:
                t.cls = d.xml
        seen = {}
        for t in self.order:
            for c in (t.cls, getattr(t, 'element', None)):
                if c and c in seen:
                    raise ModelError('%s: class name %s used twice' % (self.name, c))
                if c:
                    seen[c] = t
        self.sorted_types = sorted(self.order, key=lambda t: (
            {'enum': 0, 'alias': 1}.get(getattr(getattr(t, 'decl', None), 'kind', ''), 2 if isinstance(t, ArrayType) else 3),
            t.cls.lower()))


# ---------------------------------------------------------------- field options

def field_options(rule, field, target):
    if field.opts is not None:
        return field.opts
    kind = target.kind
    if isinstance(target, TypeUse) and target.decl.kind == 'alias':
        kind = 'Text'
    nillable_kind = kind in ('Text', 'Record', 'Array', 'Xml')
    if rule == 'wcf':
        opts = 0 if field.required else 1
        if nillable_kind or field.nullable:
            opts |= 4
        return opts
    if rule == 'ravex':
        if kind == 'Xml':
            return 128
        opts = 1 if kind in ('Text', 'Record', 'Array') else 0
        return opts | (4 if field.nullable else 0)
    return 0


# ---------------------------------------------------------------- C++ output

def ascii_ident(name):
    s = unicodedata.normalize('NFKD', name).encode('ascii', 'ignore').decode()
    s = re.sub(r'\W', '_', s)
    return s + '_' if s in CPP_KEYWORDS else s


def c_str(s):
    return '"%s"' % s.replace('\\', '\\\\').replace('"', '\\"')


class Writer:
    def __init__(self, module):
        self.m = module
        self.ns = 'korva::webservices::' + module.name
        self.q = '::' + self.ns + '::'

    def cpp_type(self, t):
        """(ValueKind, storage type, getter type, TypeRef initialiser) of a resolved type."""
        if isinstance(t, Builtin):
            kind, storage, getter, _ = BUILTINS[t.name]
            return kind, storage, getter, '{}'
        if isinstance(t, ArrayType):
            ik = self.cpp_type(t.item)[0]
            storage = 'soap::RecordList<%s%s>' % (self.q, self.rec_class(t.item)) if ik == 'Record' \
                else ARRAY_STORAGE[ik]
            return 'Array', storage, 'const %s &' % storage, '{.array = &info::%s}' % t.cls
        if isinstance(t, ElementRef):
            return 'Record', 'soap::TRemotable *', self.q + t.use.element + ' *', \
                '{.record = &%s%s::staticInfo}' % (self.q, t.use.element)
        d = t.decl
        if d.kind == 'enum':
            return 'Enum', 'int', self.q + t.cls, '{.enumeration = &info::%s}' % t.cls
        if d.kind == 'alias':
            kind, storage, getter, _ = BUILTINS[d.alias_kind]
            return kind, storage, getter, '{.alias = &info::%s}' % t.cls
        return 'Record', 'soap::TRemotable *', self.q + t.cls + ' *', '{.record = &%s%s::staticInfo}' % (self.q, t.cls)

    def rec_class(self, t):
        return t.use.element if isinstance(t, ElementRef) else t.cls

    def records(self):
        return [t for t in self.m.order if isinstance(t, TypeUse) and t.decl.kind == 'record']

    def header(self):
        m = self.m
        out = ['// Generated from %s by generate_models.py. Do not edit.' % os.path.basename(m.mf.path),
               '#pragma once', '',
               '#include "webservices/soap/interfaceinfo.h"',
               '#include "webservices/soap/moduledescription.h"',
               '#include "webservices/soap/recordlist.h"',
               '#include "webservices/soap/tremotable.h"',
               '#include "webservices/soap/txsdatetime.h"',
               '#include "webservices/soap/txsdecimal.h"', '',
               '#include <QByteArray>', '#include <QList>', '#include <QString>', '#include <QVariant>', '',
               'namespace %s {' % self.ns, '']
        for t in m.sorted_types:
            if isinstance(t, TypeUse) and t.decl.kind == 'enum':
                out.append('enum class %s : int { %s };' % (t.cls, ', '.join(ascii_ident(v) for v in t.decl.values)))
        out.append('')
        recs = self.records()
        for t in recs:
            out.append('class %s;' % t.cls)
            if t.element:
                out.append('class %s;' % t.element)
        out.append('')
        for t in m.sorted_types:
            if isinstance(t, ArrayType):
                out.append('using %s = %s;' % (t.cls, self.cpp_type(t)[1]))
        out += ['', 'namespace info {']
        for t in m.sorted_types:
            if isinstance(t, ArrayType):
                out.append('const soap::ArrayInfo &%s();' % t.cls)
            elif t.decl.kind == 'enum':
                out.append('const soap::EnumInfo &%s();' % t.cls)
            elif t.decl.kind == 'alias':
                out.append('const soap::AliasInfo &%s();' % t.cls)
        for it, _ in m.interfaces:
            out.append('const soap::InterfaceInfo &%s();' % it.name)
        out += ['} // namespace info', '']
        late = []
        for t in self.ordered_by_base(recs):
            out += self.class_decl(t, late)
        out += late
        out += ['', '// Everything this module registers at load.',
                'const soap::ModuleDescription &description();', '', '} // namespace %s' % self.ns, '']
        return '\n'.join(out)

    def ordered_by_base(self, recs):
        done, result = set(), []

        def visit(t):
            if id(t) in done:
                return
            if t.base is not None:
                visit(t.base)
            done.add(id(t))
            result.append(t)
        for t in recs:
            visit(t)
        return result

    def class_decl(self, t, late):
        base = '%s%s' % (self.q, t.base.cls) if t.base is not None else 'soap::TRemotable'
        out = ['class %s : public %s' % (t.cls, base), '{', 'public:',
               '    %s() = default;' % t.cls, '    ~%s() override;' % t.cls,
               '    const soap::RecordInfo &recordInfo() const override;',
               '    static const soap::RecordInfo &staticInfo();', '']
        members = []
        rule = self.m.mf.settings['fields']
        for f, target in t.fields:
            kind, storage, getter, _ = self.cpp_type(target)
            opts = field_options(rule, f, target)
            flag = ('F%s_Specified = true; ' % f.name) if opts & 1 else ''
            n = f.name
            if kind == 'Record':
                out.append('    %s%s() const;' % (getter, n))
                out.append('    void set%s(%s value);' % (n, getter))
                late.append('inline %s%s::%s() const { return static_cast<%s>(F%s); }'
                            % (getter, t.cls, n, getter, n))
                late.append('inline void %s::set%s(%s value) { soap::replaceOwned(F%s, static_cast<soap::TRemotable *>(value)); %s}'
                            % (t.cls, n, getter, n, flag))
                members.append('    soap::TRemotable *F%s = nullptr;' % n)
            elif kind in ('Decimal', 'DateTime'):
                out.append('    %s%s() const { return F%s; }' % (getter, n, n))
                out.append('    void set%s(%svalue) { soap::replaceOwned(F%s, value); %s}' % (n, getter, n, flag))
                members.append('    %sF%s = nullptr;' % (storage, n))
            elif kind == 'Enum':
                out.append('    %s %s() const { return %s(F%s); }' % (getter, n, getter, n))
                out.append('    void set%s(%s value) { F%s = int(value); %s}' % (n, getter, n, flag))
                members.append('    int F%s = 0;' % n)
            elif kind == 'Array':
                out.append('    %s%s() const { return F%s; }' % (getter, n, n))
                out.append('    void set%s(%s value) { F%s = std::move(value); %s}' % (n, storage, n, flag))
                members.append('    %s F%s;' % (storage, n))
            else:
                init = {'Text': '', 'Variant': '', 'Xml': '', 'Bool': ' = false', 'Double': ' = 0.0'}.get(kind, ' = 0')
                out.append('    %s%s() const { return F%s; }' % (getter if getter.endswith('&') or getter.endswith('*') else getter + ' ', n, n))
                out.append('    void set%s(%svalue) { F%s = value; %s}' % (n, getter if getter.endswith('&') else getter + ' ', n, flag))
                members.append('    %s F%s%s;' % (storage, n, init))
            if opts & 1:
                out.append('    bool %s_Specified() const { return F%s_Specified; }' % (n, n))
                members.append('    bool F%s_Specified = false;' % n)
        if members:
            out += ['', 'private:'] + members
        out += ['};', '']
        if t.element:
            out += ['class %s : public %s%s' % (t.element, self.q, t.cls), '{', 'public:',
                    '    const soap::RecordInfo &recordInfo() const override;',
                    '    static const soap::RecordInfo &staticInfo();', '};', '']
        return out

    # -- source
    def source(self, header_name):
        m = self.m
        out = ['// Generated from %s by generate_models.py. Do not edit.' % os.path.basename(m.mf.path),
               '#include "%s"' % header_name, '', 'namespace %s {' % self.ns, '', 'namespace info {', '']
        for t in m.sorted_types:
            if isinstance(t, ArrayType):
                ik, _, _, iref = self.cpp_type(t.item)
                out += ['const soap::ArrayInfo &%s()' % t.cls, '{',
                        '    static const soap::ArrayInfo value{%s, soap::ValueKind::%s, %s};' % (c_str(t.cls), ik, iref),
                        '    return value;', '}', '']
            elif t.decl.kind == 'enum':
                out += ['const soap::EnumInfo &%s()' % t.cls, '{',
                        '    static const char *const values[] = {%s};' % ', '.join(c_str(v) for v in t.decl.values),
                        '    static const soap::EnumInfo value{%s, values};' % c_str(t.cls), '    return value;', '}', '']
            elif t.decl.kind == 'alias':
                out += ['const soap::AliasInfo &%s()' % t.cls, '{',
                        '    static const soap::AliasInfo value{%s, soap::ValueKind::%s};'
                        % (c_str(t.cls), BUILTINS[t.decl.alias_kind][0]), '    return value;', '}', '']
        out += self.interface_tables()
        out += ['} // namespace info', '']
        rule = m.mf.settings['fields']
        for t in self.records():
            out += ['%s::~%s()' % (t.cls, t.cls), '{', '    soap::releaseOwnedFields(*this, staticInfo());', '}', '',
                    'const soap::RecordInfo &%s::recordInfo() const' % t.cls, '{', '    return staticInfo();', '}', '',
                    'const soap::RecordInfo &%s::staticInfo()' % t.cls, '{']
            rows = []
            for f, target in t.fields:
                kind, _, _, tref = self.cpp_type(target)
                opts = field_options(rule, f, target)
                spec = '&r.F%s_Specified' % f.name if opts & 1 else 'nullptr'
                rows.append('        {%s, soap::ValueKind::%s, %d, %s, [](soap::TRemotable &x) -> soap::FieldSlot '
                            '{ auto &r = static_cast<%s &>(x); return {&r.F%s, %s}; }},'
                            % (c_str(f.name), kind, opts, tref, t.cls, f.name, spec))
            if rows:
                out += ['    static const soap::FieldInfo fields[] = {'] + rows + ['    };']
            base = '&%s::staticInfo' % t.base.cls if t.base is not None else 'nullptr'
            out += ['    static const soap::RecordInfo value{%s, %s, %s, [] () -> soap::TRemotable * { return new %s; }};'
                    % (c_str(t.cls), base, 'fields' if rows else '{}', t.cls), '    return value;', '}', '']
            if t.element:
                out += ['const soap::RecordInfo &%s::recordInfo() const' % t.element, '{', '    return staticInfo();', '}', '',
                        'const soap::RecordInfo &%s::staticInfo()' % t.element, '{',
                        '    static const soap::RecordInfo value{%s, &%s::staticInfo, {}, [] () -> soap::TRemotable * { return new %s; }};'
                        % (c_str(t.element), t.cls, t.element), '    return value;', '}', '']
        out += self.registration_tables()
        out += ['} // namespace %s' % self.ns, '']
        return '\n'.join(out)

    def interface_tables(self):
        out = []
        by_iface = {}
        for it, op, res, params in self.m.op_types:
            by_iface.setdefault(it.name, []).append((op, res, params))
        for it, _ in self.m.interfaces:
            ops = by_iface.get(it.name, [])
            for i, (op, res, params) in enumerate(ops):
                if params:
                    rows = ['    {%s, soap::ValueKind::%s, %s, soap::ParamDirection::%s},'
                            % (c_str(n), self.cpp_type(t)[0], self.cpp_type(t)[3], d) for n, t, _, d in params]
                    out += ['static const soap::ParamInfo %s_%d_params[] = {' % (it.name, i)] + rows + ['};']
            rows = []
            for i, (op, res, params) in enumerate(ops):
                rk, rref = ('None', '{}') if res is None else (self.cpp_type(res)[0], self.cpp_type(res)[3])
                rows.append('    {%s, %s, soap::ValueKind::%s, %s},'
                            % (c_str(op.name), '%s_%d_params' % (it.name, i) if params else '{}', rk, rref))
            out += ['static const soap::OperationInfo %s_operations[] = {' % it.name] + rows + ['};', '',
                    'const soap::InterfaceInfo &%s()' % it.name, '{',
                    '    static const soap::InterfaceInfo value{%s, %s, %s_operations};'
                    % (c_str(it.name), c_str('{%s}' % it.guid), it.name), '    return value;', '}', '']
        return out

    # -- registration
    def ns_index(self, label):
        if label not in self.ns_list:
            self.ns_list.append(label)
        return self.ns_list.index(label)

    def type_label(self, t):
        if isinstance(t, ElementRef):
            return t.use.decl.label
        if isinstance(t, ArrayType):
            return t.label
        return t.decl.label

    def method_rows(self, it, ops):
        rows = []
        mode = it.attrs.get('methodinfo')
        for _, op, res, params in [x for x in self.m.op_types if x[0] is it]:
            if mode == 'wcf':
                result = op.name + 'Result'
                rows.append((False, op.name, result, -1, None, 5))
                for n, t, nullable, _ in params:
                    kind = t.kind if not isinstance(t, TypeUse) or t.decl.kind != 'alias' else 'Text'
                    if isinstance(t, ArrayType) and t.xml == 'StreamBody':
                        rows.append((True, op.name, n, self.ns_index('message'), None, 0))
                    elif kind == 'Text':
                        rows.append((True, op.name, n, -1, None, 4))
                    elif kind == 'Record':
                        rows.append((True, op.name, n, self.ns_index(self.type_label(t)), None, 4))
                    elif kind == 'Array':
                        item = t.item
                        name = BUILTINS[item.name][3] if isinstance(item, Builtin) else item.decl.xml
                        rows.append((True, op.name, n, self.ns_index(t.label), name, 4))
                    elif kind == 'Enum':
                        rows.append((True, op.name, n, self.ns_index(t.decl.label), None, 0))
                    elif nullable and kind in ('Decimal', 'DateTime', 'Bool'):
                        rows.append((True, op.name, n, -1, None, 4))
                rows.append((True, op.name, result, self.ns_index(self.type_label(res)), None, 4))
            else:
                for what, name, flags in op.explicit:
                    ns = self.ns_index(flags['ns']) if 'ns' in flags else -1
                    rows.append((what == 'info', op.name, name, ns, flags.get('item'), int(flags.get('opts', 0))))
        return rows

    def registration_tables(self):
        m = self.m
        self.ns_list = []
        out = []
        iface_rows = []
        for it, ops in m.interfaces:
            rows = self.method_rows(it, ops)
            if rows:
                out += ['static const soap::MethodRegistration %s_methods[] = {' % it.name]
                out += ['    {%s, %s, %s, %d, %s, %d},' % ('true' if p else 'false', c_str(o), c_str(n), ns,
                                                        c_str(item) if item else 'nullptr', opts)
                        for p, o, n, ns, item, opts in rows]
                out += ['};', '']
            nsl = it.attrs.get('ns', 'tns')
            iface_rows.append('    {&info::%s, %d, %s, %s, %s, %s},' % (
                it.name, self.ns_index(nsl), c_str(it.attrs.get('encoding', '') if it.attrs.get('encoding') is not True else ''),
                c_str(it.attrs.get('action', '') if it.attrs.get('action') is not True else ''),
                'true' if 'document' in it.attrs else 'false', '%s_methods' % it.name if rows else '{}'))
        type_rows = []
        items = m.mf.settings['itemnames']
        for t in m.sorted_types:
            if isinstance(t, ArrayType):
                type_rows.append('    {soap::TypeRegistration::XSInfo, {.array = &info::%s}, %d, %s, %s, nullptr, nullptr},'
                                 % (t.cls, self.ns_index(t.label), c_str(t.cls), c_str(t.xml) if t.xml != t.cls else 'nullptr'))
                continue
            d = t.decl
            if d.kind in ('enum', 'alias'):
                ref = '{.enumeration = &info::%s}' % t.cls if d.kind == 'enum' else '{.alias = &info::%s}' % t.cls
                type_rows.append('    {soap::TypeRegistration::XSInfo, %s, %d, %s, %s, nullptr, nullptr},'
                                 % (ref, self.ns_index(d.label), c_str(t.cls), c_str(d.xml) if d.xml != t.cls else 'nullptr'))
                continue
            ns = self.ns_index(d.label)
            type_rows.append('    {soap::TypeRegistration::XSClass, {.record = &%s::staticInfo}, %d, %s, %s, nullptr, nullptr},'
                             % (t.cls, ns, c_str(t.cls), c_str(d.xml) if d.xml != t.cls else 'nullptr'))
            for f, target in t.fields:
                if not isinstance(target, ArrayType):
                    continue
                item = f.item
                if item is None and items == 'all':
                    it_t = target.item
                    item = BUILTINS[it_t.name][3] if isinstance(it_t, Builtin) else it_t.decl.xml
                if item:
                    type_rows.append('    {soap::TypeRegistration::ExternalPropName, {.record = &%s::staticInfo}, -1, nullptr, nullptr, %s, %s},'
                                     % (t.cls, c_str(f.name), c_str(item)))
            if t.element:
                type_rows.append('    {soap::TypeRegistration::XSClass, {.record = &%s::staticInfo}, %d, %s, %s, nullptr, nullptr},'
                                 % (t.element, ns, c_str(t.element), c_str(d.xml) if d.xml != t.element else 'nullptr'))
        ns_rows = []
        for label in self.ns_list:
            v = m.namespaces.get(label, label)
            if v == 'tns':
                ns_rows.append('    {soap::NamespaceSpec::TargetNamespace, nullptr},')
            elif v == 'arrays':
                ns_rows.append('    {soap::NamespaceSpec::SerializationArrays, nullptr},')
            elif v == 'message':
                ns_rows.append('    {soap::NamespaceSpec::Message, nullptr},')
            elif v.startswith('dc:'):
                ns_rows.append('    {soap::NamespaceSpec::DataContract, %s},' % c_str(v[3:]))
            else:
                ns_rows.append('    {soap::NamespaceSpec::Literal, %s},' % c_str(v))
        out += ['static const soap::NamespaceSpec namespaces[] = {'] + ns_rows + ['};', '']
        out += ['static const soap::InterfaceRegistration interfaces[] = {'] + iface_rows + ['};', '']
        if type_rows:
            out += ['static const soap::TypeRegistration types[] = {'] + type_rows + ['};', '']
        out += ['const soap::ModuleDescription &description()', '{',
                '    static const soap::ModuleDescription value{%s, namespaces, interfaces, %s};'
                % (c_str(m.name), 'types' if type_rows else '{}'), '    return value;', '}', '']
        return out


def interface_ns_labels(mf):
    for it in mf.interfaces:
        v = it.attrs.get('ns', 'tns')
        if v not in mf.namespaces and v not in ('tns', 'arrays', 'message'):
            mf.namespaces[v] = v  # a literal URI used directly


def main(src_dir, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = {}
    for fn in sorted(os.listdir(src_dir)):
        if fn.endswith('.model'):
            files[fn] = parse(os.path.join(src_dir, fn))
    by_name = {mf.name: mf for mf in files.values()}
    order = []
    for line in open(os.path.join(src_dir, 'modules.list'), encoding='utf-8'):
        if line.strip() and not line.startswith('#'):
            name, fn = line.split()
            order.append((name, files[fn]))
    modules = []
    unlisted = []
    for name, mf in order:
        interface_ns_labels(mf)
        m = Module(name, mf, by_name, by_name)
        m.build()
        modules.append(m)
        for t in m.order:
            if isinstance(t, TypeUse) and t.decl.kind == 'record' and t.decl.unlisted:
                unlisted.append((name, t.decl.xml, t.decl.label, t.cls))
    includes, regs = [], []
    for m in modules:
        base = m.name.lower()
        w = Writer(m)
        write_if_changed(os.path.join(out_dir, base + '.h'), w.header())
        write_if_changed(os.path.join(out_dir, base + '.cpp'), w.source('webservices/models/%s.h' % base))
        includes.append('#include "webservices/models/%s.h"' % base)
        regs.append('        &%s::description(),' % m.name)
    write_if_changed(os.path.join(out_dir, 'service_modules.h'), '\n'.join([
        '// Generated by generate_models.py. Do not edit.', '#pragma once', '',
        '#include "webservices/soap/moduledescription.h"', '', '#include <span>', '',
        'namespace korva::webservices {', '',
        '// The service modules in the order their registration runs at load.',
        'std::span<const soap::ModuleDescription *const> serviceModules();', '',
        '} // namespace korva::webservices', '']))
    write_if_changed(os.path.join(out_dir, 'service_modules.cpp'), '\n'.join(
        ['// Generated by generate_models.py. Do not edit.', '#include "webservices/models/service_modules.h"', '']
        + includes + ['', 'namespace korva::webservices {', '',
                      'std::span<const soap::ModuleDescription *const> serviceModules()', '{',
                      '    static const soap::ModuleDescription *const modules[] = {'] + regs
        + ['    };', '    return modules;', '}', '', '} // namespace korva::webservices', '']))
    md = ['# Records declared without fields', '',
          'The published field lists of these records are not at hand; each is declared',
          'with no fields of its own and serialises as an empty element.', '',
          '| Module | XML type | Namespace | Class |', '|---|---|---|---|']
    md += ['| %s | %s | %s | %s |' % row for row in unlisted]
    write_if_changed(os.path.join(out_dir, 'unlisted_fields.md'), '\n'.join(md) + '\n')


def write_if_changed(path, text):
    if os.path.exists(path) and open(path, encoding='utf-8').read() == text:
        return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    try:
        main(sys.argv[1], sys.argv[2])
    except ModelError as e:
        sys.exit('generate_models.py: %s' % e)
