"""Writes one module's C++ header and source: record classes, metadata tables and the
registration tables."""
import os
import re
import unicodedata

from modelfile import BUILTINS
from modeltypes import ArrayType, Builtin, ElementRef, TypeUse, field_options

ARRAY_STORAGE = {'Text': 'QList<QString>', 'Int32': 'QList<qint32>', 'Int64': 'QList<qint64>',
                 'UInt8': 'QByteArray', 'Enum': 'QList<int>'}
CPP_KEYWORDS = {'int', 'float', 'double', 'char', 'class', 'struct', 'enum', 'union', 'default', 'delete',
                'new', 'this', 'return', 'switch', 'case', 'template', 'typename', 'namespace', 'private',
                'public', 'protected', 'register', 'signed', 'unsigned', 'short', 'long', 'bool', 'true',
                'false', 'void', 'auto', 'const', 'static', 'virtual', 'operator', 'friend', 'inline',
                'xor', 'and', 'or', 'not', 'NULL', 'TRUE', 'FALSE', 'interface', 'signals', 'slots', 'emit'}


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
        return [t for t in self.m.declared_types if isinstance(t, TypeUse) and t.decl.kind == 'record']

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
               '#include <utility>', '',
               'namespace %s {' % self.ns, '']
        for t in m.declared_types:
            if isinstance(t, TypeUse) and t.decl.kind == 'enum':
                out.append('enum class %s : int { %s };' % (t.cls, ', '.join(ascii_ident(v) for v in t.decl.values)))
        out.append('')
        recs = self.records()
        for t in recs:
            out.append('class %s;' % t.cls)
            if t.element:
                out.append('class %s;' % t.element)
        out.append('')
        for t in m.declared_types:
            if isinstance(t, ArrayType):
                out.append('using %s = %s;' % (t.cls, self.cpp_type(t)[1]))
        out += ['', 'namespace info {']
        for t in m.declared_types:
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
        for t in recs:
            out += self.class_decl(t, late)
        out += late
        out += ['', '// Everything this module registers at load.',
                'const soap::ModuleDescription &description();', '', '} // namespace %s' % self.ns, '']
        return '\n'.join(out)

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
        for t in m.declared_types:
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
            out += self.destructor(t)
            out += ['const soap::RecordInfo &%s::recordInfo() const' % t.cls, '{', '    return staticInfo();', '}', '',
                    'const soap::RecordInfo &%s::staticInfo()' % t.cls, '{']
            rows = []
            for f, target in t.fields:
                kind, _, _, tref = self.cpp_type(target)
                opts = field_options(rule, f, target)
                presence = '&r.F%s_Specified' % f.name if opts & 1 else 'nullptr'
                rows.append('        {%s, soap::ValueKind::%s, %d, %s, [](soap::TRemotable &x) -> soap::FieldSlot '
                            '{ auto &r = static_cast<%s &>(x); return {&r.F%s, %s}; }},'
                            % (c_str(f.name), kind, opts, tref, t.cls, f.name, presence))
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

    def destructor(self, t):
        """Releases what the record owns: the elements of its arrays of records first, then
        its nested records, decimals and date-times, each in declaration order."""
        arrays, objects = [], []
        for f, target in t.fields:
            kind = self.cpp_type(target)[0]
            if kind == 'Array' and self.cpp_type(target.item)[0] == 'Record':
                arrays.append('    F%s.releaseAll();' % f.name)
            elif kind in ('Record', 'Decimal', 'DateTime'):
                objects.append('    delete std::exchange(F%s, nullptr);' % f.name)
        return ['%s::~%s()' % (t.cls, t.cls), '{'] + arrays + objects + ['}', '']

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
        for t in m.declared_types:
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
