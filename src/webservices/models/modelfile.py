"""Reads *.model files into plain declarations."""
import os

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
        self.refers = []  # types its unpublished fields reach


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
        self.declared = []  # types the module holds though no published field reaches them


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
                    mf.declared.append(' '.join(words[1:]))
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
                    d.refers = flags['refers'].split(',') if 'refers' in flags else []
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
