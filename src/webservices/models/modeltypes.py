"""Resolves a module's declarations into the types it declares, with class names and
field options."""
from modelfile import BUILTINS, ModelError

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
        self.order = []     # types in the order the interfaces reach them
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
                for ref in t.decl.refers:
                    self.resolve(ref)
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
        declared = {(t.xml, t.label) if isinstance(t, ArrayType) else (t.decl.xml, t.decl.label) for t in self.order}
        for xml, label in self.mf.classes:
            if (xml, label) not in declared:
                raise ModelError('%s: class line for %s @%s, a type the module does not declare'
                                 % (self.name, xml, label))
        seen = {}
        for t in self.order:
            for c in (t.cls, getattr(t, 'element', None)):
                if c and c in seen:
                    raise ModelError('%s: class name %s used twice' % (self.name, c))
                if c:
                    seen[c] = t
        # Declaration order, which registration follows too: enumerations, aliases, arrays,
        # then records, each group by class name; a base record comes before its heirs.
        group = {'enum': 0, 'alias': 1, 'record': 3}
        by_name = sorted(self.order, key=lambda t: (
            2 if isinstance(t, ArrayType) else group[t.decl.kind], t.cls.lower()))
        self.declared_types = []
        placed = set()

        def place(t):
            if id(t) not in placed:
                if getattr(t, 'base', None) is not None:
                    place(t.base)
                placed.add(id(t))
                self.declared_types.append(t)
        for t in by_name:
            place(t)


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
